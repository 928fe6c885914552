-- The sample movement battle of the battle host: a PVE level whose crowd
-- movement moves two agents, a walker sent 3 to the right at move speed 3 and
-- an agent of the other camp beside it knocked up by 2 in one second. It prints both
-- positions every 10 ticks for one second, then ends the battle and calls back.
local Util = require("Framework.Util")

local MovementDemo = {}

local kTicks = 35
local walker = nil
local thrown = nil
local whenDone = nil
local lastSaid = -1

local function MakeAgent(character, camp, x, y)
  local config = GameLogic.AgentConfig.New()
  config.characterConfig = character
  config.properties = { [GameLogic.AgentPropertyType.MaxHp] = 100, [GameLogic.AgentPropertyType.MoveSpeed] = 3 }
  local arg = GameLogic.CreateAgentArg.New()
  arg.camp = camp
  arg.position = platform.engine.Vector2.New(x, y)
  return GameLogic.GameWorld.agentManager:CreateAgent(arg, config)
end

local function Where(agent)
  local p = agent.position
  return string.format("(%.3f, %.3f)", p.x, p.y)
end

-- Starts the movement battle; `done` runs once it is over.
function MovementDemo.Start(done)
  whenDone = done
  local table = GameLogic.ConfigManager.armCategoryConfig
  local arg = GameLogic.CreateWorldArg.New()
  arg.randomSeed = 9
  arg.noRepresent = true
  local level = table and GameLogic.PVELevel.CreateLevel(arg, GameLogic.PVELevelConfig.New(), GameLogic.LevelConfigAsset.New())
  if not level then
    Util.Say("movement demo: no level")
    done()
    return
  end
  local sword = table.armConfigs[GameLogic.WeaponType.Sword]
  walker = MakeAgent(sword, 0, 0, 0)
  thrown = MakeAgent(sword, 1, 0, 2)
  walker.movementControl.OnFinishMoveToDestinationEvent:Add(function()
    Util.Say("movement demo walker arrived at tick " .. GameLogic.GameWorld.worldTick .. " " .. Where(walker))
  end)
  walker.movementControl:MoveToDestination(platform.engine.Vector2.New(3, 0), 0)
  local up = GameLogic.LinearMotionArg.New()
  up.direction = platform.engine.Vector2.New(0, 1)
  up.initSpeed = 2.1
  up.acceleration = -0.2
  up.maxDuration = 1
  up.maxDistance = 2
  thrown.movementControl:AddMotionData("GameLogic.LinearMotion", up, GameLogic.MotionPriority.Forced)
  GameLogic.GameWorld.StartWorld()
  Util.Say("movement demo started: a walk of 3 and a knock-up of 2")
end

function MovementDemo.Update()
  if not walker then
    return
  end
  local tick = GameLogic.GameWorld.worldTick
  if tick % 10 == 0 and tick ~= lastSaid then
    lastSaid = tick
    Util.Say("movement demo tick " .. tick .. " walker " .. Where(walker) .. " thrown " .. Where(thrown) ..
      " forced " .. tostring(thrown.movementControl.isForceMoving))
  end
  if tick >= kTicks then
    walker = nil
    thrown = nil
    GameLogic.GameWorld.DestroyCurrentWorld()
    whenDone()
  end
end

return MovementDemo
