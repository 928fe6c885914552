-- Frame timers started from a script; the test runs frames of 0.5 s and checks `log`.
log = {}
local function note(s) log[#log + 1] = s end

oneShot = fw.TimerForLua.StartTimer(1.0, function(id) note('final ' .. id) end)
looping = fw.TimerForLua.StartTimer(0.0, 0.5, function(dt) note('tick') end)
counted = fw.TimerForLua.StartTimerWithNumber(0.0, 0.5, 2,
  function(id) note('counted done') end, function(dt) note('counted') end)
broken = fw.TimerForLua.StartTimer(0.5, function(id) error('broken final') end)

function StopLooping() fw.TimerForLua.StopTimer(looping) end
function PauseCounted(p) fw.TimerForLua.PauseTimer(counted, p) end
function Entry(i) return log[i] end
