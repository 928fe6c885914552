-- The platform services at work: a traceback function for crash reports, a
-- script exception reported with it, and a rewarded video shown through the
-- ad network stand-in, each event text said as it comes. Nothing is sent and
-- no ad is shown: the services are recording stand-ins.
local Util = require("Framework.Util")

local PlatformSample = {}

local agent
local shown = false
local over = false

function PlatformSample.Start()
  net.CrasheyeHelper.Register__G__TRACKBACK__(function(source, stack)
    return source .. " traceback of the sample: " .. stack
  end)
  net.CrasheyeHelper.ReportLuaException("sample script exception", "[_00:00:01_]sample stack")

  agent = net.MoaRewardedAdAgent.Create("Represent.StandInRewardedAd")
  agent:InitLib()
  agent:SetCallback(function(text)
    Util.Say("ad event " .. text)
    if text == "Closed" or string.find(text, "Failed", 1, true) then over = true end
  end)
  agent:Init("sample-unit")
end

-- Each frame: hands the queued ad events over and shows the ad once it is
-- ready; true once the ad was closed (or failed).
function PlatformSample.Poll()
  if not agent then return true end
  agent:HandleEvent()
  if not shown and agent:IsAdReady() then
    shown = true
    agent:Show()
  end
  return over
end

return PlatformSample
