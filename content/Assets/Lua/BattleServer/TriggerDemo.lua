-- The sample trigger battle of the battle host: a standard-bearer takes the
-- authored 3 s "WarBanner" buff, whose halo gives every agent of its camp
-- +10 Attack (an ally who joins later too), whose kill trigger counts its kills
-- and whose creation trigger counts the allies who join. It prints the Attack
-- of each agent and the two counts each second, then ends the battle and calls
-- back.
local Util = require("Framework.Util")

local TriggerDemo = {}

local kBuffAsset = "Assets/Config/Battle/Buff/WarBannerBuff.json"
local kTicksPerSecond = 30
local kSeconds = 4
-- Updates to wait for the asset before giving up, so a missing one cannot hold
-- the host open.
local kLoadUpdates = 300

local buff = nil
local bearer = nil
local agents = {}
local waited = 0
local lastSecond = -1
local whenDone = nil

local function Tick()
  return GameLogic.GameWorld.worldTick
end

local function Make(camp, x)
  local table = GameLogic.ConfigManager.armCategoryConfig
  local config = GameLogic.AgentConfig.New()
  config.characterConfig = table.armConfigs[GameLogic.WeaponType.Sword]
  config.properties = {
    [GameLogic.AgentPropertyType.MaxHp] = 100,
    [GameLogic.AgentPropertyType.Attack] = 30,
  }
  local where = GameLogic.CreateAgentArg.New()
  where.camp = camp
  where.position = platform.engine.Vector2.New(x, 0)
  return GameLogic.GameWorld.agentManager:CreateAgent(where, config)
end

local function StartBattle()
  local arg = GameLogic.CreateWorldArg.New()
  arg.randomSeed = 5
  arg.noRepresent = true
  if not GameLogic.ConfigManager.armCategoryConfig or not GameLogic.GameWorld.CreateAndActiveWorld(arg) then
    Util.Say("trigger demo: no battle")
    buff = nil
    whenDone()
    return
  end
  bearer = Make(1, 0)
  agents = { { "bearer", bearer }, { "ally", Make(1, 2) }, { "enemy", Make(2, 6) } }
  GameLogic.GameWorld.StartWorld()
  Util.Say("trigger demo started: " .. buff.buffName .. " for 3 s")
  bearer.buffManager:AddBuff(buff, 3)
end

local function Report(second)
  local line = "trigger demo second " .. second
  for i = 1, #agents do
    local name, agent = agents[i][1], agents[i][2]
    line = line .. " " .. name .. " " .. agent.fightProperty:GetProperty(GameLogic.AgentPropertyType.Attack, 0)
  end
  Util.Say(line .. " kills " .. bearer.agentState:GetCounter("kills") .. " allies " ..
    bearer.agentState:GetCounter("allies"))
end

local function Finish()
  buff = nil
  bearer = nil
  agents = {}
  GameLogic.GameWorld.DestroyCurrentWorld()
  whenDone()
end

-- Loads the buff and runs the battle; `done` runs once it is over.
function TriggerDemo.Start(done)
  whenDone = done
  waited = 0
  lastSecond = -1
  Util.LoadConfig("trigger demo", kBuffAsset, "a buff", function(loaded)
    buff = loaded
    StartBattle()
  end, whenDone)
  waited = 1
end

function TriggerDemo.Update()
  if waited == 0 then
    return
  end
  if not bearer then
    waited = waited + 1
    if waited > kLoadUpdates then
      waited = 0
      Util.Say("trigger demo: " .. kBuffAsset .. " did not load")
      whenDone()
    end
    return
  end
  local second = Tick() // kTicksPerSecond
  if second == lastSecond then
    return
  end
  lastSecond = second
  Report(second)
  if second == 1 then
    agents[#agents + 1] = { "latecomer", Make(1, -2) }
  elseif second == 2 then
    agents[3][2]:Die(bearer)
  end
  if second >= kSeconds then
    waited = 0
    Finish()
  end
end

return TriggerDemo
