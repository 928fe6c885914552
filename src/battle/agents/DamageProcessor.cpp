/*
 * Resolves an attack against a target and plays out what follows from it. Resolve checks attack
 * immunity, dodges, defense and crit in that order, then passes a DamageInput to the target's
 * DamageBahavior, which fills the result. The Attack that returns a result stops there; the one
 * taking an AttackArg goes on to finish the attacker's attack, send the attack events and call
 * Conclude, which runs the actions and shows the hit. Hit and crit rolls share the world's
 * GetRandom, so adding or reordering a draw changes which number later rolls get.
 */
#include "battle/agents/DamageProcessor.h"

#include <utility>

#include "battle/context/RunableAction.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AttackBehavior.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/GameWorld.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/world/RepresentWorld.h"
#include "framework/math/FloatUtil.h"
#include "presentation/config/AgentRepresentConfig.h"
#include "presentation/config/EffectVfx.h"
#include "presentation/config/RepresentConfig.h"

namespace GameLogic {

namespace {

float Property(const AgentEntity& agent, AgentPropertyType type) {
  return agent.fightProperty().GetProperty(type, 0.0f);
}

void RunOn(const RunableActionList* list, InvokeContext& context, AgentEntity& target) {
  if (list) list->RunActions(context, &target);
}

}  // namespace

std::uint32_t DamageProcessor::NextHitVfxIndex(std::uint32_t count) {
  static std::uint32_t state = 0x89D4C097u;
  // The high half of the 64-bit product maps the state onto 0 to count - 1 without a modulo: the
  // starting state lies at about 0.54 of the 32-bit range, so a count of 4 gives 2. The shifts
  // below never take a nonzero state to 0. The world's GetRandom is not used, so picking a visual
  // takes no draw from the battle rolls.
  const auto index = static_cast<std::uint32_t>((static_cast<std::uint64_t>(state) * count) >> 32);
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return index;
}

AttackResult DamageProcessor::Attack(const AttackInput& input, AgentEntity* target, InvokeContext& context) {
  AttackResult result;
  result.attackInput = input;
  bool started = false;
  if (target) Resolve(input, *target, context, result.damageResult, started);
  return result;
}

void DamageProcessor::Resolve(const AttackInput& input, AgentEntity& target, InvokeContext& context,
                              DamageResult& r, bool& started) {
  GameWorld* world = target.world();
  if (world == nullptr) return;
  GameWorldEventManager& events = world->worldEventManager();
  AgentEntity* attacker = input.attacker.Get();
  events.DispatchAgentEventIfHeard<BeforeAttackEvent>(attacker, AgentEvent::BeforeAttack,
                                                      [&] { return BeforeAttackEvent{&target, input}; });
  events.DispatchAgentEventIfHeard<BeforeBeAttackEvent>(&target, AgentEvent::BeforeBeAttack,
                                                        [&] { return BeforeBeAttackEvent{attacker, input}; });
  if (target.CheackFlagState(AgentFlagState::AttackDamageImmune)) {
    r.isImmuned = true;
    return;
  }
  // BeforeAttack is handed a copy, so changes it makes to the properties stay out of input.
  AttackProperty p = input.attackProperty;
  if (AttackBehavior* attack = attacker ? attacker->attackBehavior() : nullptr) {
    attack->BeforeAttack(p, input, &target, context);
    started = true;
  }
  DamageBahavior* damage = target.damageBahavior();
  if (damage == nullptr) return;
  if (damage->dodgeCount > 0) {
    --damage->dodgeCount;
    r.isDodge = true;
    return;
  }
  // A hitRate of 1 against a DodgeRate of 0.25 leaves 0.75: a draw of 0.875 dodges and one of 0.5
  // hits.
  const float h = p.hitRate - Property(target, AgentPropertyType::DodgeRate);
  // Sure hits and sure dodges take no draw.
  if (h < 0.0f || (!(h > 1.0f) && h < world->GetRandom())) {
    r.isDodge = true;
    return;
  }
  float pen = p.defensePenetration - Property(target, AgentPropertyType::DefensePenetrationResist);
  if (!(pen <= 0.7f)) pen = 0.7f;
  // Defense 1000 with a penetration of 0.5 counts as 500, and 500 / (500 + 500) takes half of the
  // damage off. Resistance above the penetration does not raise the defense: a negative pen leaves
  // it as it is.
  const float def = Property(target, AgentPropertyType::Defense) * (pen >= 0.0f ? 1.0f - pen : 1.0f);
  const float ratio = fw::FloatUtil::Divide(def, def + 500.0f, 6);
  float c = p.critRate - Property(target, AgentPropertyType::CritDefRate);
  if (c > 0.7f) c = 0.7f;
  // This also turns NaN into 0, and a chance of 0 takes no draw.
  if (!(c > 0.0f)) c = 0.0f;
  float mult = 1.0f;
  if (c > 0.0f && c > world->GetRandom()) {
    r.isCrit = true;
    const float raised = p.critDamage - Property(target, AgentPropertyType::CritDamageDef);
    mult = raised > 1.7f ? raised : 1.7f;
  }
  const float fixed = target.CheackFlagState(AgentFlagState::FixedDamageImmune) ? 0.0f : input.fixedDamage;
  // With attack 200, coefficient 1.5 and fixed damage 100 the base is 400; a ratio of 0.5 leaves
  // 200, and a crit at 2.0 makes it 400. The fixed part is thus reduced by defense and raised by
  // crits too.
  const float value = mult * ((1.0f - ratio) * (fixed + p.attack * input.damageCoefficient));
  DamageInput damageInput;
  damageInput.damageType = input.damageType;
  damageInput.damageFlag = input.damageFlag;
  damageInput.weaponType = input.weaponType;
  damageInput.damageValue = value;
  damageInput.addDamageRate = p.finalDamageRate;
  damageInput.source = input.attacker;
  // GetDamage resets the result, isCrit included, so the roll is kept aside and put back
  // afterwards.
  const bool crit = r.isCrit;
  damage->GetDamage(damageInput, context, r);
  r.isCrit = crit;
}

void DamageProcessor::Attack(const AttackInput& input, const AttackArg& arg, AgentEntity* target,
                             InvokeContext& context) {
  GameWorld* world = target ? target->world() : nullptr;
  if (target == nullptr || world == nullptr) return;
  DamageResult result;
  bool started = false;
  Resolve(input, *target, context, result, started);
  GameWorldEventManager& events = world->worldEventManager();
  AgentEntity* attacker = input.attacker.Get();
  if (attacker) {
    if (AttackBehavior* attack = attacker->attackBehavior()) {
      // An attack stopped before its properties were read still ends like any other.
      if (!started) attack->StartAttack();
      attack->AfterAttack();
    }
    events.DispatchAgentEventIfHeard<AttackEvent>(attacker, AgentEvent::MakeAttack,
                                                  [&] { return AttackEvent{target, AttackResult{input, result}}; });
  }
  // When no listener is possible the event record is not built, which saves copying the input.
  if (!events.MayDispatchAgentEvent<BeAttackEvent>(target, AgentEvent::GetAttack)) {
    Conclude(arg, result, attacker, *target, context);
    return;
  }
  // The last record takes the result: listeners see it read-only, so what
  // follows reads the same values from it.
  const BeAttackEvent beAttacked{attacker, AttackResult{input, std::move(result)}};
  events.DispatchAgentEvent(target, AgentEvent::GetAttack, beAttacked);
  Conclude(arg, beAttacked.attackResult.damageResult, attacker, *target, context);
}

void DamageProcessor::Conclude(const AttackArg& arg, const DamageResult& r, AgentEntity* attacker,
                               AgentEntity& target, InvokeContext& context) {
  // A dodge ends here with no action and no visual. An immune hit skips the hit and crit actions
  // but is still shown.
  if (r.isDodge) return;
  if (!r.isImmuned) {
    RunOn(arg.hitAction, context, target);
    if (r.isCrit) RunOn(arg.critAction, context, target);
  }
  if (r.isFatal) RunOn(arg.killAction, context, target);
  if (attacker) ShowHit(arg, *attacker, target);
}

void DamageProcessor::ShowHit(const AttackArg& arg, AgentEntity& attacker, AgentEntity& target) {
  GameWorld* world = target.world();
  RepresentWorld* view = world ? world->view() : nullptr;
  if (view == nullptr || world == nullptr || world->noRepresent()) return;
  const view::AgentRepresentConfig* attackerView = attacker.GetRepresentConfig();
  if (target.GetAgentRepresent() != nullptr) {
    // The attack's own effect comes first, then one picked from the attacker's list, then the
    // world config's. An invalid pick is not redrawn but falls through to the shared effect. The
    // last two need the attacker's config, which supplies position and range.
    if (arg.hitVfx && arg.hitVfx->IsValid()) {
      view->PlayHitVfx(target, attacker, arg.hitVfx->asset, arg.hitVfx->parent, arg.hitVfx->GetZoffset(),
                       arg.hitVfx->positionRange);
    } else if (attackerView) {
      const view::RepresentAsset* asset = nullptr;
      if (!attackerView->hitVfxs.empty()) {
        const auto count = static_cast<std::uint32_t>(attackerView->hitVfxs.size());
        asset = &attackerView->hitVfxs[NextHitVfxIndex(count)];
      }
      if (asset == nullptr || !asset->IsValid()) {
        const ConfigManager* configs = world->configs();
        const view::RepresentConfig* global = configs ? configs->representConfig() : nullptr;
        asset = global ? &global->hitVfx : nullptr;
      }
      if (asset && asset->IsValid()) {
        view->PlayHitVfx(target, attacker, *asset, attackerView->hitVfxPosition, -0.01f, attackerView->hitVfxRange);
      }
    }
  }
  // Unlike the effect above, the sounds do not depend on GetAgentRepresent.
  if (attackerView && !attackerView->hitAudioEvent.empty()) view->PostAudioEvent(attackerView->hitAudioEvent, target);
  const view::AgentRepresentConfig* targetView = target.GetRepresentConfig();
  if (targetView && !targetView->beHitAudioEvent.empty()) view->PostAudioEvent(targetView->beHitAudioEvent, target);
}

}  // namespace GameLogic
