-- The sample's network services that need no server: a GUID, a login through
-- the login stand-in (its answers come as event 22 texts), an accounts post to
-- a closed port of this machine, and a download-speed measurement of three
-- samples.
local Util = require("Framework.Util")

local NetSample = {}

local pending = 0
local function Finish() pending = pending - 1 end

function NetSample.Start()
  Util.Say("guid " .. net.AccountService.GenGUID())

  pending = 2
  Util.Listen(22, function(_, v)
    Util.Say("account " .. tostring(v[1]))
    if tostring(v[1]):find("^LoginEvent|") then Finish() end
  end)
  net.AccountManager.InitUserManager("Facebook")
  net.AccountManager.Login("")

  -- Nothing listens on port 1 here: the request ends in its failure callback.
  net.AccountService.Post("http://127.0.0.1:1/login", {user = "sample"}, function()
    Util.Say("account post answered")
    Finish()
  end, function()
    Util.Say("account post failed")
    Finish()
  end)

  local speed = net.DownloadSpeedStatistics
  speed.Begin()
  for _, sample in ipairs({0.5, 1000, 1000.5}) do speed.s_DownloadSpeedAction(sample) end
  speed.End()
  Util.Say("download speed " .. speed.GetDownloadSpeed() .. " KB/s")
end

-- True once the login and the post have answered.
function NetSample.Done()
  return pending <= 0
end

return NetSample
