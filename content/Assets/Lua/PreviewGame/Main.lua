-- The preview flow: loads the preview stage (its engine scene, camera and
-- battle scene), reports what it found, starts a battle in it, lets the
-- stage's NPC makers put their NPCs in, reports what each learned and when
-- the hero's AI releases its ultimate by itself, and quits. A scene that does
-- not load ends the preview with exit code 1: the load never calls back on
-- failure, so the preview sees the load end without its call, or gives up
-- after kLoadFrames.
local Util = require("Framework.Util")

-- Frames after the load: the battle runs until the last.
local kFramesAfterLoad = 90
local kLoadFrames = 600

GameMain = {}
local loaded = false
local framesAfter = 0
local npcs = {}
local released = false

local function AbilityNames(agent)
  local names = {}
  local abilities = agent.abilityManager:GetAllReleasableAbility()
  for i = 1, #abilities do names[#names + 1] = abilities[i].config.abilityName end
  return #names > 0 and table.concat(names, ", ") or "nothing"
end

-- A battle in the stage and one NPC from each maker in it.
local function StartBattle()
  local arg = GameLogic.CreateWorldArg.New()
  arg.randomSeed = 5
  arg.noRepresent = true
  local config = GameLogic.PVELevelConfig.New()
  config.timeLimitation = 30
  if not GameLogic.PVELevel.CreateLevel(arg, config, GameLogic.LevelConfigAsset.New()) then
    Util.Say("preview: no battle")
    return
  end
  GameLogic.GameWorld.StartWorld()
  local makers = GameLogic.CreateNpcInSceneBehavior.FindObjectsOfType()
  for i = 1, #makers do
    local agent = makers[i]:CreateNpc()
    if agent then
      npcs[#npcs + 1] = { name = makers[i].name, agent = agent }
      Util.Say(string.format("preview npc %s camp %d hp %d learned %s", makers[i].name, makers[i].camp,
        agent.damageBahavior.hp, AbilityNames(agent)))
    end
  end
end

local function WatchUltimates()
  if released then return end
  for i = 1, #npcs do
    local current = npcs[i].agent.releaseAbilityBehavior.currentReleasableAbility
    if current and current.config.abilityType == GameLogic.ReleasableAbilityType.Ultimate then
      released = true
      Util.Say(string.format("preview npc %s released its ultimate %s by itself at tick %d", npcs[i].name,
        current.config.abilityName, GameLogic.GameWorld.worldTick))
    end
  end
end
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
    StartBattle()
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
  WatchUltimates()
  framesAfter = framesAfter + 1
  if framesAfter == kFramesAfterLoad then
    if not released then Util.Say("preview: no NPC released its ultimate") end
    GameLogic.GameWorld.DestroyCurrentWorld()
    app.GameEnvironment.Quit()
  end
end

function LateUpdate() end

function FixedUpdate(fixedDeltaTime) end
