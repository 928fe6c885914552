-- The preview flow: loads the preview stage (its engine scene, camera and
-- battle scene), reports what it found, runs a few frames and quits.
local Util = require("Framework.Util")

local kFramesAfterLoad = 10

GameMain = {}
local loaded = false
local framesAfter = 0

function GameMain.Start()
  Util.Say("PreviewGame.Main started")
  local Scene = GameLogic.GameScene
  Scene.CreateScene(Scene.GetSceneConfigPath("PreviewStage"), function()
    loaded = true
    local config = Scene.lastLoadingScene
    Util.Say("preview scene " .. config.sceneAsset .. " loaded, loading " .. tostring(Scene.isLoading))
  end)
  GameMainInitFinish = true
end

function GameMain.OnApplicationFocus(hasFocus) end

function GameMain.OnApplicationQuit()
  Util.Say("PreviewGame.Main quits")
end

function Update(deltaTime, unscaledDeltaTime)
  if not loaded then return end
  framesAfter = framesAfter + 1
  if framesAfter == kFramesAfterLoad then
    app.GameEnvironment.Quit()
  end
end

function LateUpdate() end

function FixedUpdate(fixedDeltaTime) end
