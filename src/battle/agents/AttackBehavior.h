// The attacking side of an agent: what its next attack carries (extra
// properties, actions before and after it), lasting additions that raise its
// attack properties against matching targets, the damage-addition maps effects
// fill, and an optional locked attack target. The damage pipeline starts and
// ends every attack of the agent through it. An attack that starts while none
// is under way takes the next-attack lists for itself, so an action it runs
// that attacks again neither reruns nor clears them; the attacking mark holds
// until that outermost attack ends. A component of the agent; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/context/RunableAction.h"
#include "battle/agents/AgentBehavior.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/agents/DamageFilters.h"
#include "battle/agents/DamamgeAddition.h"
#include "battle/agents/FightPropertyBehavior.h"
#include "battle/agents/ReleasableAbilityType.h"
#include "battle/effects/Buff.h"
#include "battle/context/InvokeContext.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

struct AttackEffect {
  std::vector<AddPropertyArg> nextAttackPropertys;
  std::vector<ActionClosure> nextBeforeAttackActions;
  std::vector<ActionClosure> nextAttackActions;

  void AddNextAttackAdditionalAction(const RunableActionList& list, const InvokeContext& context);
  void AddNextBeforeAttackAdditionalAction(const RunableActionList& list, const InvokeContext& context);
  void AddNextAttackAdditionalProperty(const AddPropertyArg& arg);
  void DoBeforeAttackActions();
  void DoAttackActions();
  void Clear();
};

class AttackBehavior : public AgentBehavior, public platform::lua::ScriptObject {
 public:
  // An authored attack addition, also built by effects.
  struct AddDamageData {
    AgentTargetFilter targetFilter;
    AttackInputFilterConfig inputFilter;
    std::vector<AddPropertyConfig> addProperties;

    template <class Self, class V>
    static void JsonFields(Self& self, V& v) {
      v("targetFilter", self.targetFilter);
      v("inputFilter", self.inputFilter);
      v("addProperties", self.addProperties);
    }
  };
  // The handle of one lasting addition; its owner keeps it to remove it.
  struct AddDamageClosure {
    std::shared_ptr<const AddDamageData> addDamage;
    InvokeContext context;
    // Cleared on removal, so a walk that began with it passes it over.
    bool listed = true;
  };

  std::uint32_t lockedAttackTarget = 0;
  DamamgeAdditionMap<std::uint32_t> targetDamamgeAddition;
  DamamgeAdditionMap<std::uint32_t> sourceDamageAddition;
  DamamgeAdditionMap<BuffEffectType> targetBuffTypeDamamgeAddition;
  DamamgeAdditionMap<ReleasableAbilityType> targetAbilityTypeDamamgeAddition;

  // Refused, with an error entry, while an attack is under way.
  void AddNextAttackAdditionalAction(const RunableActionList& list, const InvokeContext& context);
  void AddNextAttackAdditionalProperty(const AddPropertyArg& arg);
  std::shared_ptr<AddDamageClosure> AddAttackDamage(std::shared_ptr<const AddDamageData> data,
                                                    const InvokeContext& context);
  // Nothing for a closure not held.
  void RemoveAttackDamage(const std::shared_ptr<AddDamageClosure>& closure);

  // The start of an attack: marks it, takes the next-attack lists when no
  // attack is under way, runs the before-attack actions and adds the
  // next-attack and lasting additions to p.
  void BeforeAttack(AttackProperty& p, const AttackInput& input, AgentEntity* target, const InvokeContext& context);
  // Marks an attack as started without touching its properties: for an attack
  // that ends before its properties are read.
  void StartAttack();
  // The end of an attack: the outermost one runs its next-attack actions,
  // empties the next-attack effect and clears the mark.
  void AfterAttack();
  bool isAttacking() const { return m_attackDepth > 0; }

  void LockAttackTarget(const AgentEntity* agent);
  void UnlockedAttackTarget() { lockedAttackTarget = 0; }
  // Null when none is locked or the agent is gone.
  AgentEntity* GetLockedAttackTarget() const;

  const AttackEffect& nextAttackEffect() const { return m_nextAttackEffect; }
  const std::vector<std::shared_ptr<AddDamageClosure>>& addDamageDatas() const { return m_addDamageDatas; }

 private:
  void AddAdditions(AttackProperty& p, const AttackInput& input, AgentEntity* target, const InvokeContext& context);

  std::vector<std::shared_ptr<AddDamageClosure>> m_addDamageDatas;
  AttackEffect m_nextAttackEffect;
  // The lists the outermost attack under way took for itself.
  AttackEffect m_runningEffect;
  std::int32_t m_attackDepth = 0;
};

}  // namespace GameLogic
