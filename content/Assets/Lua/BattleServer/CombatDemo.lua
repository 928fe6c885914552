-- The sample combat lines of the battle host: an archer's attack snapshot at
-- half strength and the damage type its weapon deals, carried as the agent's
-- attack-property snapshot, and a damage addition summed and taken back.
local Util = require("Framework.Util")

local CombatDemo = {}

local function Say(p)
  return "attack " .. p.attack .. " hitRate " .. p.hitRate .. " damageType " .. p.damageType
end

-- Runs at once in a battle of its own; `done` runs when it is over.
function CombatDemo.Start(done)
  local table = GameLogic.ConfigManager.armCategoryConfig
  local arg = GameLogic.CreateWorldArg.New()
  arg.randomSeed = 5
  arg.noRepresent = true
  if not table or not GameLogic.GameWorld.CreateAndActiveWorld(arg) then
    Util.Say("combat demo: no battle")
    done()
    return
  end
  local config = GameLogic.AgentConfig.New()
  config.characterConfig = table.armConfigs[GameLogic.WeaponType.Arrow]
  config.properties = {
    [GameLogic.AgentPropertyType.MaxHp] = 90,
    [GameLogic.AgentPropertyType.Attack] = 40,
    [GameLogic.AgentPropertyType.HitRate] = 1,
  }
  local where = GameLogic.CreateAgentArg.New()
  where.camp = 1
  local archer = GameLogic.GameWorld.agentManager:CreateAgent(where, config)
  GameLogic.GameWorld.StartWorld()
  local half = GameLogic.AttackProperty.GetAttackProperty(archer, 0.5)
  Util.Say("combat demo snapshot " .. Say(half))
  archer.attackProperty = GameLogic.AttackPropertyBehavior.New(half)
  Util.Say("combat demo carried " .. Say(archer.attackProperty.attackProperty))
  local bonus = GameLogic.DamamgeAddition.New(0.1, 5, 0)
  local sum = bonus + GameLogic.DamamgeAddition.New(0.2, 0, 0.3)
  Util.Say("combat demo addition fixedValue " .. sum.fixedValue .. " valid " .. tostring(sum:IsValid()))
  local back = sum + (-sum)
  Util.Say("combat demo taken back valid " .. tostring(back:IsValid()))
  GameLogic.GameWorld.DestroyCurrentWorld()
  done()
end

return CombatDemo
