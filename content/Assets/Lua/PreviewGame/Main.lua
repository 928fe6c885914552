-- The preview flow: loads the preview stage (its engine scene, camera and
-- battle scene), reports what it found, starts a battle in it, lets the
-- stage's NPC makers put their NPCs in, reports what each learned and when
-- the hero's AI releases its ultimate by itself. Beside it, it composes the
-- hero "demo_hero_1" (profession 1, gender 0, element ids that have
-- pictures), merging its core skin when the skin cache has none for it, and
-- prints each step. A formation beside them has its figures dragged by a
-- scripted finger (PreviewGame.FormationDrag). It quits once all are over.
-- A scene that does not load ends the preview with exit code 1: the load
-- never calls back on failure, so the preview sees the load end without its
-- call, or gives up after kLoadFrames; a hero not composed after
-- kComposeFrames ends it the same way.
local Util = require("Framework.Util")
local FormationDrag = require("PreviewGame.FormationDrag")

local kHeroId = "demo_hero_1"
local kComposeFrames = 1200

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

-- The composed hero: nil while composing, then "merged" or "cached".
local heroState = nil
local composeFrames = 0
local battleOver = false

local function Compose()
  local E = body.BodyElementDefine
  local ids = {
    { E.tou_zui, 2 }, { E.tou_bizi, 1 }, { E.tou_yan, 2 }, { E.tou_huawen, 1 },
    { E.tou_mao_q, 1 }, { E.tou_mao_h, 1 }, { E.shen_yifu, 1 },
    { E.qshou_shou_yifu, 1 }, { E.hshou_shou_yifu, 1 },
    { E.qjiao_jiao_kuzi, 2 }, { E.hjiao_jiao_kuzi, 2 },
    { E.hshou_wuqi, 2 }, { E.qshou_dunpai, 1 },
  }
  local ctrl = body.BodyDataCtrl.New()
  ctrl._maxAtlasSize = 2048
  ctrl:SetHeroId(kHeroId)
  Util.Say("body " .. kHeroId .. ": profession 1")
  ctrl:SetHeroProf(body.HeroProf.knight, 0, function()
    if ctrl._bodyData == nil then
      failed = true
      Util.Fail("preview", "the hero " .. kHeroId .. " has no skeleton")
      return
    end
    Util.Say("body " .. kHeroId .. ": skeleton ready, " .. ctrl._bodyData:GetBodyElemDataMapCount() .. " elements")
    ctrl:SetHeroGender(0, function()
      Util.Say("body " .. kHeroId .. ": gender 0")
      ctrl:MergeSkin(#ids, false, function()
        Util.Say("body " .. kHeroId .. ": " .. #ids .. " resource ids set")
        if ctrl:IsSkinMergedDone() then
          Util.Say("body " .. kHeroId .. ": skin cache hit, nothing merged")
          heroState = "cached"
        elseif ctrl:IsSkinNeedMerge() then
          Util.Say("body " .. kHeroId .. ": merging the core skin")
          local admitted = ctrl:MergeCoreSkin(-1, false, function()
            Util.Say("body " .. kHeroId .. ": core skin merged")
            heroState = "merged"
          end)
          if not admitted then Util.Fail("preview", "the merge manager was busy") end
        end
      end, true)
      for i = 1, #ids do ctrl:SetResId(ids[i][1], ids[i][2]) end
    end)
  end)
end

function GameMain.Start()
  Util.Say("PreviewGame.Main started")
  local Scene = GameLogic.GameScene
  Scene.CreateScene(Scene.GetSceneConfigPath("PreviewStage"), function()
    loaded = true
    local config = Scene.lastLoadingScene
    Util.Say("preview scene " .. config.sceneAsset .. " loaded, loading " .. tostring(Scene.isLoading))
    StartBattle()
    -- In the stage, so that its load does not take the hero with the old scene.
    Compose()
    FormationDrag.Start()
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

-- The hero's merge writes its cache file on the merge manager's worker,
-- which finishes it before the client is torn down.
local function QuitWhenBothAreOver()
  if failed then return end
  if heroState == nil then
    composeFrames = composeFrames + 1
    if composeFrames > kComposeFrames then
      failed = true
      Util.Fail("preview", "the hero " .. kHeroId .. " was not composed")
    end
    return
  end
  if battleOver and FormationDrag.Done() then app.GameEnvironment.Quit() end
end

function Update(deltaTime, unscaledDeltaTime)
  FormationDrag.Update()
  QuitWhenBothAreOver()
  if not loaded then
    WaitForTheScene()
    return
  end
  if battleOver then return end
  WatchUltimates()
  framesAfter = framesAfter + 1
  if framesAfter == kFramesAfterLoad then
    if not released then Util.Say("preview: no NPC released its ultimate") end
    GameLogic.GameWorld.DestroyCurrentWorld()
    battleOver = true
  end
end

function LateUpdate() end

function FixedUpdate(fixedDeltaTime) end
