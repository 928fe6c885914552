local util = {}

function util.Join(a, b)
  return a .. " " .. b
end

-- The loader passes the module name and the rewritten address.
util.loadedAs = select(2, ...)

return util
