-- Small helpers shared by the sample scripts.
local Util = {}

function Util.Say(text)
  print("[lua] " .. text)
end

return Util
