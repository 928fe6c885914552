-- The scripted battle of the battle host: everything in it is made by the
-- scripts. It loads its scene by a configuration object it makes,
-- builds a releasable ability in Lua (a target selector, a condition and an
-- action list outside any timeline that deals damage) and has a swordsman
-- release it on an archer; it moves, tags and disposes a plain entity and hears
-- its disposal; it pauses the battle, doubles its speed and runs a script
-- timer; and it listens on the world's four channels. What touches the battle
-- runs on the world's own timers, inside its ticks, so the battle log is the
-- same whatever the frame time. Each step is printed.
local Util = require("Framework.Util")

local ScriptBattle = {}

local kSeed = 31
-- Updates to wait for the scene: a failed load never calls back.
local kLoadUpdates = 300
-- Seconds of battle time at which the script steps in.
local kReleaseAt = 0.5
local kDisposeAt = 1.0
local kPauseAt = 1.5
local kEndAt = 4.0
-- Frames the battle stays paused.
local kPausedFrames = 5

local whenDone = nil
local phase = nil       -- "loading", "loaded", "running", "paused" or nil
local sceneConfig = nil
local waited = 0
local battle = nil      -- the running battle's parts
local heard = {}        -- what the world's channels delivered, by channel

local function Say(text)
  Util.Say("script battle " .. text)
end

local function Finish()
  phase = nil
  local done = whenDone
  whenDone = nil
  done()
end

-- The ability, written as its JSON would be: the nearest enemy, released while
-- the caster's HP is above a tenth; each release plays a 0.4 s timeline with no
-- tracks, and the release's own action list, outside any timeline, hits.
local function BoltConfig()
  return GameLogic.ReleasableAbilityConfigAsset.New{
    abilityName = "ScriptBolt",
    abilityId = "ScriptBolt",
    abilityType = GameLogic.ReleasableAbilityType.Normal,
    maxReleseDistance = 20,
    targetSelector = {
      ["$type"] = "GameLogic.SingleAgentSelector",
      filter = { ["$type"] = "GameLogic.AgentTargetFilter", campRalation = 2 },
      selector = { ["$type"] = "GameLogic.MaxOrMinDistanceAgentSelectorRule", max = false },
    },
    condition = { ["$type"] = "GameLogic.HpPercentCondition", compareType = 1, hpPercent = { value = 0.1 } },
    timelineActions = {
      { wrapMode = 2, timeline = { ["$type"] = "GameLogic.AuthoredTimelineAsset", name = "ScriptBolt", duration = 0.4 } },
    },
    releasingEffect = {
      ["$type"] = "GameLogic.EntityEffectConfig",
      startAction = { actions = { { actionList = {
        { ["$type"] = "GameLogic.MakeDamageAction", target = { type = 4 }, damageValue = { value = 25 }, tag = "ScriptBolt" },
      } } } },
    },
  }
end

local function Fighter(weapon, camp, x)
  local config = GameLogic.AgentConfig.New()
  config.characterConfig = GameLogic.ConfigManager.armCategoryConfig.armConfigs[weapon]
  config.viewDistance = 30
  config.properties = {
    [GameLogic.AgentPropertyType.MaxHp] = 300,
    [GameLogic.AgentPropertyType.Attack] = 40,
    [GameLogic.AgentPropertyType.MoveSpeed] = 2,
  }
  local arg = GameLogic.CreateAgentArg.New()
  arg.camp = camp
  arg.position = platform.engine.Vector2.New(x, 0)
  return GameLogic.GameWorld.agentManager:CreateAgent(arg, config)
end

-- The world's dispatchers and buses; each notes what it heard, printed at the end.
local function Listen()
  local events = GameLogic.GameWorld.worldEventManager
  local function Note(channel, what)
    heard[channel] = heard[channel] or {}
    local list = heard[channel]
    if #list < 3 then list[#list + 1] = what end
  end
  events.worldEvent:RegsiterLitsener(GameLogic.GameWorldEvent.GameStart, function(record)
    Note("world dispatcher", "game start " .. record.value)
  end, GameLogic.EventDispatcheType.Syn)
  events.agentEvent:RegsiterLitsener(GameLogic.AgentEvent.ReleseAbility, function(agent, record)
    Note("world agent dispatcher", string.format("agent %d releases %s", agent.entityId, record.ability.config.abilityName))
  end, GameLogic.EventDispatcheType.Syn)
  events.worldEventBroadcaster:AddEventCallback("GameLogic.GameStartEvent", function(record)
    Note("world bus", "game start " .. record.value)
  end)
  events.agentEventBroadcaster:AddEventCallback("GameLogic.AfterMakeDamageEvent", function(record, agent)
    Note("world agent bus", string.format("agent %d dealt %d to agent %d", agent.entityId, record.damage.damageValue,
      record.target.entityId))
  end)
end

-- A plain entity that carries a tag on its blackboard.
local function MakeMarker()
  local marker = GameLogic.GameWorld.CreateEntity("ScriptMarker")
  marker:SetPosition(platform.engine.Vector2.New(0, 2))
  marker.blackboard:SetValue("team", 7)
  marker:AddDestroyEvent(function(id) Say("heard entity " .. id .. " go") end)
  Say(string.format("made entity %d at (%.1f, %.1f) tagged team %d", marker.entityId, marker.position.x,
    marker.position.y, marker.blackboard:GetValue("team")))
  return marker
end

local function Release()
  local caster = battle.caster
  local bolt = battle.bolt
  local target = caster.releaseAbilityBehavior:FindTarget(bolt)
  local released = target and caster.releaseAbilityBehavior:ReleseAbility(bolt, target, GameLogic.ReleaseAbilityArg.New())
  Say(string.format("agent %d releases %s on agent %s: %s", caster.entityId, bolt.config.abilityName,
    target and tostring(target.entityId) or "none", tostring(released)))
end

local function Dispose()
  local marker = battle.marker
  marker:SetPosition(platform.engine.Vector2.New(1, 2))
  Say(string.format("entity %d moved to (%.1f, %.1f), disposing it", marker.entityId, marker.position.x,
    marker.position.y))
  marker:DisposeEntity()
  Say("its handle is dead: " .. tostring(not pcall(function() return marker.position end)))
end

local function Pause()
  GameLogic.GameWorld.PauseWorld(true)
  battle.pausedFrames = 0
  phase = "paused"
  Say("paused at tick " .. GameLogic.GameWorld.worldTick)
end

local function End()
  local caster, target = battle.caster, battle.target
  Say(string.format("ends at tick %d: agent %d has %d HP, agent %d has %d HP", GameLogic.GameWorld.worldTick,
    caster.entityId, caster.damageBahavior.hp, target.entityId, target.damageBahavior.hp))
  for _, channel in ipairs({ "world dispatcher", "world bus", "world agent dispatcher", "world agent bus" }) do
    Say(channel .. " heard: " .. table.concat(heard[channel] or { "nothing" }, "; "))
  end
  Util.Say("scripted battle log " .. tostring(battle.log))
  GameLogic.GameWorld.DestroyCurrentWorld()
  GameLogic.LocalBattleLog.Close()
  battle.over = true
end

local function StartBattle()
  GameLogic.LocalBattleLog.Open()
  local arg = GameLogic.CreateWorldArg.New()
  arg.randomSeed = kSeed
  arg.noRepresent = true
  local level = GameLogic.PVELevelConfig.New()
  level.endless = true
  if not GameLogic.PVELevel.CreateLevel(arg, level, GameLogic.LevelConfigAsset.New()) then
    Say("has no level")
    GameLogic.LocalBattleLog.Close()
    Finish()
    return
  end
  battle = { log = GameLogic.LocalBattleLog.filePath }
  Listen()
  battle.caster = Fighter(GameLogic.WeaponType.Sword, 1, -3)
  battle.target = Fighter(GameLogic.WeaponType.Arrow, 2, 3)
  -- Neither fights on its own: the script's release is the battle.
  for _, agent in ipairs({ battle.caster, battle.target }) do
    if agent.agentAI then agent.agentAI.Active = false end
  end
  battle.bolt = battle.caster.abilityManager:LearnReleasableAbility(BoltConfig())
  battle.marker = MakeMarker()
  local timer = GameLogic.Timer.worldTimer
  timer:AddDelayAction(kReleaseAt, 0, Release)
  timer:AddDelayAction(kDisposeAt, 0, Dispose)
  timer:AddDelayAction(kPauseAt, 0, Pause)
  timer:AddDelayAction(kEndAt, 0, End)
  -- A script's own timer on the battle clock, run by the script.
  battle.ownTimer = GameLogic.Timer.New()
  battle.ownTimer:AddDelayAction(1, 0, function() Say("own timer rang") end)
  GameLogic.GameWorld.StartWorld()
  phase = "running"
  Say("started with seed " .. kSeed)
end

local function SceneLoaded()
  local environment = GameLogic.GameScene.CraeteSceneEnvironment(sceneConfig)
  Say("scene " .. sceneConfig.sceneAsset .. " loaded, environment " .. (environment and environment.name or "none"))
  StartBattle()
end

-- Loads the scene by its configuration object, then plays; `done` runs once it is over.
function ScriptBattle.Start(done)
  whenDone = done
  if not GameLogic.ConfigManager.armCategoryConfig then
    Say("has no arm category table")
    Finish()
    return
  end
  sceneConfig = GameLogic.SceneConfigAsset.New{
    sceneAsset = "ScriptField", size = { x = 24, y = 12 }, cameraPosition = { x = 0, y = 0 }, cameraSize = 6,
  }
  phase = "loading"
  GameLogic.GameScene.CreateScene(sceneConfig, function() phase = "loaded" end)
end

function ScriptBattle.Update()
  if phase == "loading" then
    waited = waited + 1
    if waited > kLoadUpdates then
      Say("scene did not load")
      Finish()
    end
  elseif phase == "loaded" then
    SceneLoaded()
  elseif phase == "paused" then
    battle.pausedFrames = battle.pausedFrames + 1
    if battle.pausedFrames >= kPausedFrames then
      GameLogic.GameWorld.PauseWorld(false)
      GameLogic.GameWorld.updateStepCount = 2
      phase = "running"
      Say("resumed at tick " .. GameLogic.GameWorld.worldTick .. " at double speed")
    end
  elseif phase == "running" then
    battle.ownTimer:Update()
    if battle.over then
      battle = nil
      Finish()
    end
  end
end

return ScriptBattle
