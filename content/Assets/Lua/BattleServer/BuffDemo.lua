-- The sample buff battle of the battle host: one agent takes the authored 3 s
-- +Attack buff at the start and again a second later; each copy's start
-- actions also take mana and add to a "rage" count, and play a view effect, a shake
-- and a sound that the headless host skips. It prints the agent's Attack, MP
-- and rage each second and the buff events as they come, then ends the battle
-- and calls back.
local Util = require("Framework.Util")

local BuffDemo = {}

local kBuffAsset = "Assets/Config/Battle/Buff/AttackUpBuff.json"
local kTicksPerSecond = 30
local kSeconds = 5
-- Updates to wait for the asset before giving up, so a missing one cannot hold
-- the host open.
local kLoadUpdates = 300

local buff = nil
local agent = nil
local waited = 0
local lastSecond = -1
local whenDone = nil

local function Tick()
  return GameLogic.GameWorld.worldTick
end

local function Attack()
  return agent.fightProperty:GetProperty(GameLogic.AgentPropertyType.Attack, 0)
end

local function SayBuffEvent(kind)
  return function(event)
    Util.Say("buff demo " .. kind .. " " .. event.buff.buffConfig.buffName .. " at tick " .. Tick() ..
      ", copies " .. agent.buffManager:GetBuffCount(buff))
  end
end

local function StartBattle()
  local table = GameLogic.ConfigManager.armCategoryConfig
  local arg = GameLogic.CreateWorldArg.New()
  arg.randomSeed = 3
  arg.noRepresent = true
  if not table or not GameLogic.GameWorld.CreateAndActiveWorld(arg) then
    Util.Say("buff demo: no battle")
    buff = nil
    whenDone()
    return
  end
  local config = GameLogic.AgentConfig.New()
  config.characterConfig = table.armConfigs[GameLogic.WeaponType.Sword]
  config.properties = {
    [GameLogic.AgentPropertyType.MaxHp] = 100,
    [GameLogic.AgentPropertyType.Attack] = 30,
    [GameLogic.AgentPropertyType.MaxMp] = 50,
  }
  local where = GameLogic.CreateAgentArg.New()
  where.camp = 1
  agent = GameLogic.GameWorld.agentManager:CreateAgent(where, config)
  local events = agent.agentEvent
  events:RegsiterLitsener(GameLogic.AgentEvent.AddBuff, SayBuffEvent("AddBuff"), GameLogic.EventDispatcheType.Syn)
  events:RegsiterLitsener(GameLogic.AgentEvent.RemoveBuff, SayBuffEvent("RemoveBuff"), GameLogic.EventDispatcheType.Syn)
  GameLogic.GameWorld.StartWorld()
  Util.Say("buff demo started: " .. buff.buffName .. " for 3 s, twice")
  agent.buffManager:AddBuff(buff, 3)
end

local function Finish()
  buff = nil
  agent = nil
  GameLogic.GameWorld.DestroyCurrentWorld()
  whenDone()
end

-- Loads the buff and runs the battle; `done` runs once it is over.
function BuffDemo.Start(done)
  whenDone = done
  waited = 0
  lastSecond = -1
  Util.LoadConfig("buff demo", kBuffAsset, "a buff", function(loaded)
    buff = loaded
    StartBattle()
  end, whenDone)
  waited = 1
end

function BuffDemo.Update()
  if waited == 0 then
    return
  end
  if not agent then
    waited = waited + 1
    if waited > kLoadUpdates then
      waited = 0
      Util.Say("buff demo: " .. kBuffAsset .. " did not load")
      whenDone()
    end
    return
  end
  local second = Tick() // kTicksPerSecond
  if second == lastSecond then
    return
  end
  lastSecond = second
  if second == 1 then
    agent.buffManager:AddBuff(buff, 3)
  end
  Util.Say("buff demo second " .. second .. " Attack " .. Attack())
  Util.Say("buff demo second " .. second .. " MP " .. agent.agentState:GetMp() .. " rage " ..
    agent.agentState:GetCounter("rage"))
  if second >= kSeconds then
    waited = 0
    Finish()
  end
end

return BuffDemo
