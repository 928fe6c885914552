/*
 * Each save action resolves its selector and writes one typed value into the context. An empty key
 * turns the write off. For points, directions and regions a failed selector writes nothing, so an
 * earlier value under the key survives; numbers and agents are written whatever the selector
 * finds.
 */
#include "battle/actions/ContextValueActions.h"

#include <cmath>
#include <memory>

#include "battle/agents/AgentEntity.h"
#include "config/GameLogicClass.h"
#include "battle/world/GameScene.h"

namespace GameLogic {

using platform::engine::Vector2;

void SaveDistanceAction::Run(InvokeContext& context) {
  if (key.empty()) return;
  Vector2 a;
  Vector2 b;
  // Both points must resolve; there is no fallback to the origin, which would store a misleading
  // distance.
  if (!position1.GetPosition(context, a) || !position2.GetPosition(context, b)) return;
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  // Points (1, 2) and (4, 6) give differences 3 and 4, and 5 is stored.
  context.SetValue(key, GameDataValue(std::sqrt(dx * dx + dy * dy)));
}

void SavePositionToVariableAction::Run(InvokeContext& context) {
  if (variable.empty()) return;
  Vector2 point;
  if (!position.GetPosition(context, point)) return;
  context.SetValue(variable, GameDataValue(point));
}

void SaveRegionVariableAction::Run(InvokeContext& context) {
  Region found;
  if (!region.GetRegion(context, found)) return;
  // The two keys are independent: either, both or neither may be set.
  if (!savePositionToVariable.empty()) context.SetValue(savePositionToVariable, GameDataValue(found.position));
  if (!saveRegionToVariable.empty()) {
    // A fresh heap copy for each run, so regions saved by different runs never share state.
    context.SetValue(saveRegionToVariable, GameDataValue(std::make_shared<Region>(found)));
  }
}

void SaveFloatToContextValue::Run(InvokeContext& context) {
  if (variable.empty()) return;
  context.SetValue(variable, GameDataValue(value.GetFloat(context)));
}

void SaveAgentToContextValue::Run(InvokeContext& context) {
  if (variable.empty()) return;
  // Unlike the position saves, this overwrites the key even when no agent is found, clearing an
  // older one.
  context.SetValue(variable, GameDataValue(static_cast<platform::engine::Object*>(agent.GetAgent(context))));
}

void SaveDirectionContextValue::Run(InvokeContext& context) {
  if (variable.empty()) return;
  Vector2 found;
  if (!direction.GetDirection(context, found)) return;
  context.SetValue(variable, GameDataValue(found));
}

void SetWindDirectionAction::Run(InvokeContext&) {
  if (GameScene* scene = GameScene::activedScene) scene->windDirectionType = windDirectionTo;
}

void RegisterContextValueActions() {
  RegisterGameLogicClass<SaveDistanceAction, IRunableAction>("SaveDistanceAction");
  RegisterGameLogicClass<SavePositionToVariableAction, IRunableAction>("SavePositionToVariableAction");
  RegisterGameLogicClass<SaveRegionVariableAction, IRunableAction>("SaveRegionVariableAction");
  RegisterGameLogicClass<SaveFloatToContextValue, IRunableAction>("SaveFloatToContextValue");
  RegisterGameLogicClass<SaveAgentToContextValue, IRunableAction>("SaveAgentToContextValue");
  RegisterGameLogicClass<SaveDirectionContextValue, IRunableAction>("SaveDirectionContextValue");
  RegisterGameLogicClass<SetWindDirectionAction, IRunableAction>("SetWindDirectionAction");
}

}  // namespace GameLogic
