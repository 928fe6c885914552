-- Small helpers shared by the sample scripts.
local Util = {}

function Util.Say(text)
  print("[lua] " .. text)
end

-- Loads an authored config and hands it to `use`; when the load yields nothing,
-- says "<who>: <address> is not <kind>" and runs `fail` instead.
function Util.LoadConfig(who, address, kind, use, fail)
  GameLogic.ConfigManager.LoadConfig(address, function(loaded)
    if not loaded then
      Util.Say(who .. ": " .. address .. " is not " .. kind)
      if fail then fail() end
      return
    end
    use(loaded)
  end)
end

-- A content failure ends a sample: it is said, and the client quits with exit
-- code 1 rather than waiting for what will never come.
function Util.Fail(who, text)
  Util.Say(who .. " failed: " .. tostring(text))
  app.GameEnvironment.Quit(1)
end

return Util
