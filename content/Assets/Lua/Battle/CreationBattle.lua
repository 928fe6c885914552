-- The sample creation battle of the battle host: one agent takes the authored
-- "CreationDemo" buff, whose start actions throw a projectile 4 ahead with an
-- arc 2 high, send a marker entity 3 ahead at speed 3 and drop the agent from
-- 4.9 high, pushing it 2 ahead once it lands. Each landing adds to one of the
-- agent's counters; the demo prints each one with its tick, then where the
-- push left the agent, ends the battle and calls back. Presented, the marker
-- shows the look its recipe names, and the buff shoots a chain hook from
-- ahead of the agent to its body and back and hangs a skeletal line on its
-- hand while it lasts (the battle has no scene, so no selector finds the foe).
local Util = require("Framework.Util")

local CreationBattle = {}

local kBuffAsset = "Assets/Config/Battle/Buff/CreationDemoBuff.json"
local kTicks = 60
-- Updates to wait for the asset before giving up, so a missing one cannot hold
-- the host open.
local kLoadUpdates = 300
-- Read in this order, never by `pairs`.
local kCounters = { "marked", "fell", "arrived", "landed" }

local buff = nil
local agent = nil
local waited = 0
local said = {}
local whenDone = nil
local presented = false

local function Tick()
  return GameLogic.GameWorld.worldTick
end

local function StartBattle()
  local table = GameLogic.ConfigManager.armCategoryConfig
  local arg = GameLogic.CreateWorldArg.New()
  arg.randomSeed = 5
  arg.noRepresent = not presented
  -- Endless: a battle that ended would make the agent invincible, and so beyond a push.
  local rules = GameLogic.PVELevelConfig.New()
  rules.endless = true
  local level = table and GameLogic.PVELevel.CreateLevel(arg, rules, GameLogic.LevelConfigAsset.New())
  if not level then
    Util.Say("creation demo: no level")
    buff = nil
    whenDone()
    return
  end
  local config = GameLogic.AgentConfig.New()
  config.characterConfig = table.armConfigs[GameLogic.WeaponType.Sword]
  config.properties = { [GameLogic.AgentPropertyType.MaxHp] = 100 }
  local where = GameLogic.CreateAgentArg.New()
  where.camp = 1
  agent = GameLogic.GameWorld.agentManager:CreateAgent(where, config)
  local foe = GameLogic.CreateAgentArg.New()
  foe.camp = 2
  foe.position = platform.engine.Vector2.New(8, 0)
  GameLogic.GameWorld.agentManager:CreateAgent(foe, config)
  said = {}
  GameLogic.GameWorld.StartWorld()
  Util.Say("creation demo started at tick " .. Tick())
  agent.buffManager:AddBuff(buff, 5)
end

local function Finish()
  Util.Say(string.format("creation demo agent ends at (%.2f, %.2f)", agent.position.x, agent.position.y))
  buff = nil
  agent = nil
  GameLogic.GameWorld.DestroyCurrentWorld()
  whenDone()
end

-- Loads the buff and runs the battle; `done` runs once it is over.
-- `options.presented` shows it.
function CreationBattle.Start(done, options)
  presented = options ~= nil and options.presented == true
  whenDone = done
  waited = 0
  Util.LoadConfig("creation demo", kBuffAsset, "a buff", function(loaded)
    buff = loaded
    StartBattle()
  end, whenDone)
  waited = 1
end

function CreationBattle.Update()
  if waited == 0 then
    return
  end
  if not agent then
    waited = waited + 1
    if waited > kLoadUpdates then
      waited = 0
      Util.Say("creation demo: " .. kBuffAsset .. " did not load")
      whenDone()
    end
    return
  end
  for _, counter in ipairs(kCounters) do
    if not said[counter] and agent.agentState:GetCounter(counter) > 0 then
      said[counter] = true
      Util.Say("creation demo " .. counter .. " at tick " .. Tick())
    end
  end
  if Tick() >= kTicks then
    waited = 0
    Finish()
  end
end

return CreationBattle
