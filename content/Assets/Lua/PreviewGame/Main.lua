-- The preview flow: loads the preview stage (its engine scene, camera and
-- battle scene), reports what it found, runs a few frames and quits. A scene
-- that does not load ends the preview with exit code 1: the load never calls
-- back on failure, so the preview sees the load end without its call, or gives
-- up after kLoadFrames.
local Util = require("Framework.Util")

local kFramesAfterLoad = 10
local kLoadFrames = 600

GameMain = {}
local loaded = false
local framesAfter = 0
local framesWaited = 0
local sawLoading = false
local failed = false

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

local function WaitForTheScene()
  framesWaited = framesWaited + 1
  if GameLogic.GameScene.isLoading then
    sawLoading = true
  elseif not failed and (sawLoading or framesWaited > kLoadFrames) then
    failed = true
    Util.Fail("preview", "the scene PreviewStage did not load")
  end
end

function Update(deltaTime, unscaledDeltaTime)
  if not loaded then
    WaitForTheScene()
    return
  end
  framesAfter = framesAfter + 1
  if framesAfter == kFramesAfterLoad then
    app.GameEnvironment.Quit()
  end
end

function LateUpdate() end

function FixedUpdate(fixedDeltaTime) end
