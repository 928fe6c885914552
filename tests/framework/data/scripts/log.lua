-- The logger as the scripts see it. The test configures a logger "Net" that
-- writes to the console without the time.
assert(fw.Log.Level == 0)
assert(fw.Log.Trace ~= nil and fw.Log.TraceByTag ~= nil)

fw.Log.SetGlobalLevel(4)
assert(fw.Log.Level == 4)
assert(fw.Log.Trace == nil and fw.Log.Debug == nil)
assert(fw.Log.TraceByTag == nil and fw.Log.DebugByTag == nil)
assert(fw.Log.Info ~= nil and fw.Log.Warn ~= nil and fw.Log.Error ~= nil and fw.Log.Fatal ~= nil)
assert(fw.Log.InfoByTag == fw.Log.InfoByTag, "one handle per level")

fw.Log.InfoByTag:Put("Net", "sent {0} bytes to {1} in {2:F2}s", 512, "host", 0.5)
fw.Log.WarnByTag:Put("Net", "{braces} kept without arguments")
fw.Log.ErrorByTag:Put("Net", "{0}|{1}|{2}", nil, true, -3)
fw.Log.ErrorByTag:Put("Nobody", "an unregistered tag writes nothing {0}", 1)

assert(not pcall(function() fw.Log.Level = 3 end), "Level is read-only")
assert(not pcall(function() fw.Log.InfoByTag:Put("Net") end), "Put needs a format")

fw.Log.SetGlobalLevel(100)
assert(fw.Log.Fatal == nil and fw.Log.FatalByTag == nil)
