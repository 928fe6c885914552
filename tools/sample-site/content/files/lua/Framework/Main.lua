-- The sample game flow as the content update delivers it: it says the notice
-- the update server handed over, then restarts the client softly once (a flag
-- file below the persistent folder remembers it), and after the restart says
-- so and asks the program to quit.
local Util = require("Framework.Util")
local U = qor.qorUtil

local kFramesToRun = 10

GameMain = {}
local frames = 0
local quitting = false
local flag = platform.engine.Application.persistentDataPath .. "/SampleUpdate/restarted.flag"
local restarted = U.isFileExist(flag)

function GameMain.Start()
  local notice = string.match(ui.UIHelper.GetOnlineDataJson(), '"notice":"([^"]*)"')
  Util.Say("notice: " .. tostring(notice))
  res.ResourceLoader.PreloadTextAssets({"Assets/Config/SampleUpdate.json"})
  Util.Say("updated config " .. #res.ResourceLoader.LoadTextAsset("Assets/Config/SampleUpdate.json") .. " bytes")
  GameMainInitFinish = true
end

function GameMain.OnApplicationFocus(hasFocus) end

function GameMain.OnApplicationQuit() end

function Update(deltaTime, unscaledDeltaTime)
  frames = frames + 1
  if frames ~= kFramesToRun or quitting then return end
  quitting = true
  if restarted then
    Util.Say("sample content 2 after a soft restart")
    app.GameEnvironment.Quit()
    return
  end
  U.creatMultiDir(flag, true)
  U.saveFile(flag, "restarted")
  Util.Say("sample content 2 restarts softly")
  res.ResourceLoader.LoadScene("Scenes/SoftRestart.scene", function(scene) end)
end

function LateUpdate() end

function FixedUpdate(fixedDeltaTime) end
