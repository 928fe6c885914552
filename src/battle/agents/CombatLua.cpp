/*
 * Exposes the damage types, the damage addition record, the attack properties and the entity's
 * attack snapshot to Lua scripts under GameLogic names. A script can read or fill an
 * AttackProperty, wrap it in an AttackPropertyBehavior and assign that to a GameEntity.
 * RegisterCombatLua binds it all on the environment it is given. The strings are the names scripts
 * use, so changing one breaks the scripts that rely on it.
 */
#include "battle/agents/AgentsLua.h"

#include <memory>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AttackProperty.h"
#include "battle/agents/DamamgeAddition.h"

namespace GameLogic {

void RegisterCombatLua(platform::lua::LuaEnv& env) {
  env.Enum<DamageType>("GameLogic.DamageType",
                       {{"None", DamageType::None},
                        {"Normal", DamageType::Normal},
                        {"Magic", DamageType::Magic},
                        {"Pierce", DamageType::Pierce},
                        {"Siege", DamageType::Siege},
                        {"Chaos", DamageType::Chaos}});
  // Lua calls a unary metamethod with the operand passed twice, so the __unm lambda takes a second
  // argument and ignores it. Both operators return a new value and leave their operands as they
  // were.
  env.Class<DamamgeAddition>("GameLogic.DamamgeAddition")
      .Constructor<>()
      .Constructor<float, float, float>()
      .Property("attackCoefficien", &DamamgeAddition::attackCoefficien)
      .Property("fixedValue", &DamamgeAddition::fixedValue)
      .Property("finalCoefficien", &DamamgeAddition::finalCoefficien)
      .Method("IsValid", &DamamgeAddition::IsValid)
      .Metamethod("__add", [](const DamamgeAddition& a, const DamamgeAddition& b) { return a + b; })
      .Metamethod("__unm", [](const DamamgeAddition& a, const DamamgeAddition&) { return -a; });
  env.Class<AttackProperty>("GameLogic.AttackProperty")
      .Constructor<>()
      .Property("hitRate", &AttackProperty::hitRate)
      .Property("attack", &AttackProperty::attack)
      .Property("defensePenetration", &AttackProperty::defensePenetration)
      .Property("critRate", &AttackProperty::critRate)
      .Property("critDamage", &AttackProperty::critDamage)
      .Property("finalDamageRate", &AttackProperty::finalDamageRate)
      .Property("damageType", &AttackProperty::damageType)
      .Property("weaponType", &AttackProperty::weaponType)
      .Function("GetAttackProperty",
                [](const AgentEntity* agent, float ratio) { return AttackProperty::GetAttackProperty(agent, ratio); });
  env.Class<AttackPropertyBehavior>("GameLogic.AttackPropertyBehavior")
      .Constructor<>()
      .Constructor<const AttackProperty&>()
      .Property("attackProperty", &AttackPropertyBehavior::attackProperty);
  // The entity keeps its own copy: a script's object may be collected while the entity lives.
  env.Class<GameEntity>("GameLogic.GameEntity")
      .Property(
          "attackProperty", [](const GameEntity& e) { return e.attackProperty.get(); },
          [](GameEntity& e, const AttackPropertyBehavior* snapshot) {
            // The copy is made before the old snapshot is released, so assigning an entity its own
            // attackProperty works. A null snapshot clears the field, and the getter then returns
            // null.
            e.attackProperty = snapshot ? std::unique_ptr<AttackPropertyBehavior, AttackPropertyDelete>(
                                              new AttackPropertyBehavior(*snapshot))
                                        : nullptr;
          });
}

}  // namespace GameLogic
