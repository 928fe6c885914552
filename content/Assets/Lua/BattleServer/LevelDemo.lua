-- The sample level battle of the battle host: a PVE level with a 10 s limit and
-- two camps, whose enemy camp the script kills after one second of battle. It
-- prints the level's events, the result and the score sheet, then ends the
-- battle and calls back.
local Util = require("Framework.Util")

local LevelDemo = {}

local kKillTick = 30
local level = nil
local enemies = {}
local killed = false
local whenDone = nil

local function MakeAgent(manager, character, camp, x, y)
  local config = GameLogic.AgentConfig.New()
  config.characterConfig = character
  config.properties = { [GameLogic.AgentPropertyType.MaxHp] = 100 }
  local arg = GameLogic.CreateAgentArg.New()
  arg.camp = camp
  arg.position = platform.engine.Vector2.New(x, y)
  return manager:CreateAgent(arg, config)
end

local function JoinEvents()
  level.enemyTeamDeadEvent:Add(function(count)
    Util.Say("level enemyTeamDeadEvent " .. count .. " at tick " .. GameLogic.GameWorld.worldTick)
  end)
  level.playerTeamDeadEvent:Add(function(count) Util.Say("level playerTeamDeadEvent " .. count) end)
  level.gameOverEvent:Add(function(win) Util.Say("level gameOverEvent " .. tostring(win)) end)
  level.TimeOutEvent:Add(function() Util.Say("level TimeOutEvent") end)
end

local function Finish()
  local sheet = GameLogic.GameWorld.levelStatistics
  Util.Say("level result isWin=" .. tostring(level.isWin) .. " players=" .. level.playerCount ..
    " enemies=" .. level.enemyCount .. " timeRemaining=" .. string.format("%.2f", level.timeRemaining))
  for _, camp in ipairs({ 0, 1 }) do
    Util.Say("level camp " .. camp .. " " .. sheet:GetCampStatistic(camp):ToString())
  end
  Util.Say("level agent hero " .. sheet:GetAgentStatistic("hero"):ToString())
  level = nil
  GameLogic.GameWorld.DestroyCurrentWorld()
  whenDone()
end

-- Starts the level battle; `done` runs once it is over.
function LevelDemo.Start(done)
  whenDone = done
  local table = GameLogic.ConfigManager.armCategoryConfig
  local arg = GameLogic.CreateWorldArg.New()
  arg.randomSeed = 5
  arg.noRepresent = true
  local config = GameLogic.PVELevelConfig.New()
  config.timeLimitation = 10
  config.killAllToWin = true
  level = table and GameLogic.PVELevel.CreateLevel(arg, config, GameLogic.LevelConfigAsset.New())
  if not level then
    Util.Say("level demo: no level")
    done()
    return
  end
  local manager = GameLogic.GameWorld.agentManager
  local characters = table.armConfigs
  local hero = MakeAgent(manager, characters[GameLogic.WeaponType.Sword], 0, -2, 0)
  MakeAgent(manager, characters[GameLogic.WeaponType.Sword], 0, -2, 1)
  enemies = {
    MakeAgent(manager, characters[GameLogic.WeaponType.Arrow], 1, 2, 0),
    MakeAgent(manager, characters[GameLogic.WeaponType.Arrow], 1, 2, 1),
  }
  local sheet = GameLogic.GameWorld.levelStatistics
  sheet:AddCampMonitor(0)
  sheet:AddCampMonitor(1)
  sheet:AddAgentMonitor("hero", hero)
  JoinEvents()
  GameLogic.GameWorld.StartWorld()
  Util.Say("level started: limit " .. level.levelConfig.timeLimitation .. " s, two camps")
end

function LevelDemo.Update()
  if not level then
    return
  end
  if not killed and GameLogic.GameWorld.worldTick >= kKillTick then
    killed = true
    Util.Say("level demo kills the enemy camp")
    for _, enemy in ipairs(enemies) do
      enemy:Die()
    end
  end
  if level.gameOver then
    Finish()
  end
end

return LevelDemo
