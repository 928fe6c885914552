-- The sample game flow: starts, runs a number of frames, then asks the program
-- to quit. Every frame entry point is here so that the host forwards them all.
local Util = require("Framework.Util")
local FileSample = require("Framework.FileSample")

local kFramesToRun = 60

GameMain = {}
local frames = 0
local fixedSteps = 0

function GameMain.Start()
  Util.Say("GameMain.Start")
  FileSample.Start()
  GameMainInitFinish = true
end

function GameMain.OnApplicationFocus(hasFocus)
  Util.Say("focus " .. tostring(hasFocus))
end

function GameMain.OnApplicationQuit()
  Util.Say("GameMain.OnApplicationQuit after " .. frames .. " frames, " .. fixedSteps .. " fixed steps")
end

function Update(deltaTime, unscaledDeltaTime)
  frames = frames + 1
  FileSample.Poll()
  if frames == kFramesToRun then
    FileSample.Finish()
    Util.Say("ran " .. frames .. " frames")
    app.GameEnvironment.Quit()
  end
end

function LateUpdate() end

function FixedUpdate(fixedDeltaTime)
  fixedSteps = fixedSteps + 1
end
