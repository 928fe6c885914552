-- The sample spawning battle of the battle host: a level whose authored data
-- queues a paced, capped group at the start, and a second group with a timed
-- creation rule when the script fires its trigger. It prints each arrival with
-- its tick and the groups whose agents are all gone, runs the same level asset
-- twice and calls back after the second battle.
local Util = require("Framework.Util")

local SpawnDemo = {}

local kLevelAsset = "Assets/Config/Battle/Level/SpawnLevel.json"
local kTriggerTick = 45
local kKillTick = 150
local kEndTick = 200
local kBattles = 2
-- Updates to wait for the asset before giving up.
local kLoadUpdates = 300

local asset = nil
local level = nil
local battle = 0
local arrivals = 0
local fired = false
local killed = false
local waited = 0
local whenDone = nil

local function Tick()
  return GameLogic.GameWorld.worldTick
end

-- The level asset's agent list: a swordsman and an archer, by index 0 and 1.
local function AgentList()
  local characters = GameLogic.ConfigManager.armCategoryConfig.armConfigs
  local list = {}
  for i, weapon in ipairs({ GameLogic.WeaponType.Sword, GameLogic.WeaponType.Arrow }) do
    local config = GameLogic.AgentConfig.New()
    config.characterConfig = characters[weapon]
    config.properties = { [GameLogic.AgentPropertyType.MaxHp] = 100 * i }
    list[i] = config
  end
  return list
end

local function JoinEvents(spawner)
  spawner.CreateAgentInLevelEvent:Add(function(agent)
    arrivals = arrivals + 1
    local p = agent.position
    Util.Say(string.format("spawn demo %d arrival camp %d at (%.2f, %.2f) tick %d", battle,
      agent.entityState:GetCamp(), p.x, p.y, Tick()))
  end)
  spawner.GroupAgentsDeadEvent:Add(function(group)
    Util.Say("spawn demo " .. battle .. " group " .. group.id .. " all dead after " .. group.createdAgentCount ..
      " agents at tick " .. Tick())
  end)
end

local function StartBattle()
  battle = battle + 1
  arrivals = 0
  fired = false
  killed = false
  local arg = GameLogic.CreateWorldArg.New()
  arg.randomSeed = 13
  arg.noRepresent = true
  local config = GameLogic.PVELevelConfig.New()
  config.endless = true
  level = GameLogic.PVELevel.CreateLevel(arg, config, asset)
  if not level or not level.createAgentBehavior then
    Util.Say("spawn demo: no spawning level")
    level = nil
    whenDone()
    return
  end
  local spawner = level.createAgentBehavior
  spawner:SetCreateAgentList(AgentList())
  spawner.currentAgentCountLimit = level.createAgentCountLimit
  JoinEvents(spawner)
  GameLogic.GameWorld.StartWorld()
  Util.Say("spawn demo " .. battle .. " started: cap " .. spawner.currentAgentCountLimit)
end

local function Finish()
  Util.Say("spawn demo " .. battle .. " over: " .. arrivals .. " arrivals")
  level = nil
  GameLogic.GameWorld.DestroyCurrentWorld()
  if battle < kBattles then
    StartBattle()
  else
    whenDone()
  end
end

-- Loads the level and runs its battles; `done` runs once they are over.
function SpawnDemo.Start(done)
  whenDone = done
  if not GameLogic.ConfigManager.armCategoryConfig then
    Util.Say("spawn demo: no arm category table")
    done()
    return
  end
  waited = 1
  GameLogic.ConfigManager.LoadConfig(kLevelAsset, function(loaded)
    waited = 0
    if not loaded then
      Util.Say("spawn demo: " .. kLevelAsset .. " is not a level")
      whenDone()
      return
    end
    asset = loaded
    StartBattle()
  end)
end

function SpawnDemo.Update()
  if waited > 0 then
    waited = waited + 1
    if waited > kLoadUpdates then
      waited = 0
      Util.Say("spawn demo: " .. kLevelAsset .. " did not load")
      whenDone()
    end
    return
  end
  if not level then
    return
  end
  local tick = Tick()
  if not fired and tick >= kTriggerTick then
    fired = true
    Util.Say("spawn demo " .. battle .. " fires the second trigger at tick " .. tick)
    -- The rules list is read by index: the second rule.
    level.createAgentBehavior.createAgentConfig.createAgentRules[2]:Trigger()
  elseif not killed and tick >= kKillTick then
    killed = true
    Util.Say("spawn demo " .. battle .. " kills every agent at tick " .. tick)
    for _, agent in ipairs(GameLogic.GameWorld.agentManager:GetAllAgentsList()) do
      agent:Die()
    end
  elseif tick >= kEndTick then
    Finish()
  end
end

return SpawnDemo
