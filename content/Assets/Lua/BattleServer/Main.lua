-- The sample battle host: offers two battles, runs each as a headless battle
-- world of two camps of agents for a fixed number of ticks, reports its result
-- and quits after the last.
local Util = require("Framework.Util")
local LevelDemo = require("BattleServer.LevelDemo")
local BuffDemo = require("BattleServer.BuffDemo")
local SpawnDemo = require("BattleServer.SpawnDemo")
local MovementDemo = require("BattleServer.MovementDemo")
local CombatDemo = require("BattleServer.CombatDemo")
local DuelDemo = require("BattleServer.DuelDemo")
local CreationBattle = require("Battle.CreationBattle")
local TriggerDemo = require("BattleServer.TriggerDemo")
local ReplayDemo = require("BattleServer.ReplayDemo")
local DeathDuelDemo = require("BattleServer.DeathDuelDemo")
local AuthoredBattles = require("Battle.AuthoredBattles")
local ScriptBattle = require("BattleServer.ScriptBattle")

local kTicksPerBattle = 90
local battles = { 7, 11 }  -- the seed of each battle
local nextBattle = 1
local running = nil        -- the battle data of the running battle

local server = app.BattleServer.Instance

GameMain = {}

function GameMain.Start()
  Util.Say("BattleServer.Main started")
  GameMainInitFinish = true
end

function GameMain.OnApplicationQuit() end

-- The two camps of every battle: three swordsmen against three archers, the
-- characters taken from the sample global configuration by weapon type.
local camps = {
  { camp = 1, weapon = GameLogic.WeaponType.Sword, x = -3, maxHp = 120, attack = 30 },
  { camp = 2, weapon = GameLogic.WeaponType.Arrow, x = 3, maxHp = 90, attack = 40 },
}

local function MakeCamp(manager, side, characters)
  local made = {}
  for i = 1, 3 do
    local config = GameLogic.AgentConfig.New()
    config.characterConfig = characters[side.weapon]
    config.properties = {
      [GameLogic.AgentPropertyType.MaxHp] = side.maxHp,
      [GameLogic.AgentPropertyType.Attack] = side.attack + i,
      [GameLogic.AgentPropertyType.HpRecover] = 2.5,
    }
    local arg = GameLogic.CreateAgentArg.New()
    arg.camp = side.camp
    arg.position = platform.engine.Vector2.New(side.x, i - 2)
    made[#made + 1] = manager:CreateAgent(arg, config)
  end
  return made
end

-- Makes the camps, raises one agent's MaxHp, toggles flags and prints every
-- agent's debug state, in creation order.
local function SetUpAgents()
  local table = GameLogic.ConfigManager.armCategoryConfig
  if not table then
    Util.Say("no arm category table: the battle has no agents")
    return
  end
  local characters = table.armConfigs
  local manager = GameLogic.GameWorld.agentManager
  local agents = {}
  for _, side in ipairs(camps) do
    for _, agent in ipairs(MakeCamp(manager, side, characters)) do
      agents[#agents + 1] = agent
    end
  end
  local leader = agents[1]
  leader.fightProperty:AddPropertyValue(GameLogic.AgentPropertyType.MaxHp, 60)
  leader.agentState:AddFlagState(GameLogic.AgentFlagState.HitDownImmune)
  leader.agentState:AddFlagState(GameLogic.AgentFlagState.HitDownImmune)
  agents[4].agentState:AddFlagState(GameLogic.AgentFlagState.DamageImmune)
  agents[4].agentState:RemoveFlagState(GameLogic.AgentFlagState.DamageImmune)
  agents[5].agentState:AddFlagState(GameLogic.AgentFlagState.DieImmune)
  for _, agent in ipairs(agents) do
    Util.Say("agent " .. agent:GetAgentDebugState():gsub("\n", " "))
  end
end

-- Agents made before the start join the battle when it starts.
local function SayCamps()
  local manager = GameLogic.GameWorld.agentManager
  Util.Say("camp 1 has " .. #manager:GetAgentsWithCamp(1) .. " agents, camp 2 has " .. #manager:GetAgentsWithCamp(2))
end

local function StartBattle(seed)
  local arg = GameLogic.CreateWorldArg.New()
  arg.randomSeed = seed
  arg.noRepresent = true
  if not GameLogic.GameWorld.CreateAndActiveWorld(arg) then
    return nil
  end
  SetUpAgents()
  GameLogic.GameWorld.StartWorld()
  SayCamps()
  return "seed=" .. seed
end

server.LuaInit = function()
  return 0
end

server.LuaGetBattleData = function()
  local seed = battles[nextBattle]
  if not seed then
    return ""
  end
  nextBattle = nextBattle + 1
  running = StartBattle(seed)
  return running
end

-- The demos play in turn once the battles are over; the last one quits.
local demos = { LevelDemo, BuffDemo, SpawnDemo, MovementDemo, CombatDemo, CreationBattle, TriggerDemo, DuelDemo, DeathDuelDemo, ReplayDemo, AuthoredBattles, ScriptBattle }
local function PlayDemos(i)
  if i > #demos then
    app.GameEnvironment.Quit()
    return
  end
  demos[i].Start(function() PlayDemos(i + 1) end)
end

-- The demos report their own battles here too: they start only once.
local demosStarted = false
server.LuaBattleOver = function(success, result)
  Util.Say("battle over " .. tostring(success) .. " " .. result)
  if nextBattle > #battles and not demosStarted then
    demosStarted = true
    PlayDemos(1)
  end
end

function Update()
  for i = 1, #demos do
    if demos[i].Update then demos[i].Update() end
  end
  if running and GameLogic.GameWorld.worldTick >= kTicksPerBattle then
    local result = running .. " ticks=" .. GameLogic.GameWorld.worldTick .. " draw=" .. GameLogic.GameWorld.GetRandom(1, 1000)
    running = nil
    GameLogic.GameWorld.DestroyCurrentWorld()
    server:OnBattleOver(true, result)
  end
end
