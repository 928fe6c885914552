-- The sample replay of the battle host: a PVE battle of two swordsmen in which
-- the script issues input commands on fixed ticks (gold for both camps, and the
-- end of the first swordsman's current behaviour), prints the battle's record,
-- then plays the record into a new world of the same seed without issuing
-- anything, and prints that the replay recorded the same text and drew the same
-- number. Ends both battles and calls back.
local Util = require("Framework.Util")

local ReplayDemo = {}

local kSeed = 13
local kTicks = 20
-- Each command is issued once, in the first frame at or after its tick.
local commands = {
  { tick = 3, issue = function(input) input:AddGold(0, 50) end },
  { tick = 5, issue = function(input, hero) input:FinishCurrentBehavior(hero.entityId) end },
  { tick = 8, issue = function(input) input:AddGold(1, 20) end },
}

local battle = nil  -- { hero, nextCommand, replaying, record, draw }
local whenDone = nil

local function MakeAgent(character, camp, x)
  local config = GameLogic.AgentConfig.New()
  config.characterConfig = character
  config.properties = { [GameLogic.AgentPropertyType.MaxHp] = 100 }
  local arg = GameLogic.CreateAgentArg.New()
  arg.camp = camp
  arg.position = platform.engine.Vector2.New(x, 0)
  return GameLogic.GameWorld.agentManager:CreateAgent(arg, config)
end

-- A new battle of the demo; `record` is the record to replay, or nil.
local function StartBattle(record)
  local table = GameLogic.ConfigManager.armCategoryConfig
  local arg = GameLogic.CreateWorldArg.New()
  arg.randomSeed = kSeed
  arg.noRepresent = true
  if record then
    arg.inputComds = record
  end
  if not table or not GameLogic.PVELevel.CreateLevel(arg, GameLogic.PVELevelConfig.New(), GameLogic.LevelConfigAsset.New()) then
    return nil
  end
  local sword = table.armConfigs[GameLogic.WeaponType.Sword]
  local hero = MakeAgent(sword, 0, -1)
  MakeAgent(sword, 1, 1)
  GameLogic.GameWorld.StartWorld()
  return { hero = hero, nextCommand = 1, replaying = record ~= nil }
end

-- Starts the recorded battle; `done` runs once its replay is over.
function ReplayDemo.Start(done)
  whenDone = done
  battle = StartBattle(nil)
  if not battle then
    Util.Say("replay demo: no level")
    done()
    return
  end
  Util.Say("replay demo started: commands on ticks 3, 5 and 8")
end

local function EndBattle()
  local record = GameLogic.GameWorld.inputCmdProcessor:GetCommandRecordsJson()
  local draw = GameLogic.GameWorld.GetRandom(1, 1000)
  GameLogic.GameWorld.DestroyCurrentWorld()
  return record, draw
end

function ReplayDemo.Update()
  if not battle then
    return
  end
  local tick = GameLogic.GameWorld.worldTick
  local command = commands[battle.nextCommand]
  if not battle.replaying and command and tick >= command.tick then
    command.issue(GameLogic.GameWorld.inputCommanInterface, battle.hero)
    battle.nextCommand = battle.nextCommand + 1
  end
  if tick < kTicks then
    return
  end
  local record, draw = EndBattle()
  if not battle.replaying then
    Util.Say("replay demo record " .. record)
    local recorded = { record = record, draw = draw }
    battle = StartBattle(record)
    battle.recorded = recorded
    return
  end
  local recorded = battle.recorded
  battle = nil
  Util.Say("replay demo replayed: same record " .. tostring(record == recorded.record) ..
    ", same draw " .. tostring(draw == recorded.draw) .. " (" .. draw .. ")")
  whenDone()
end

return ReplayDemo
