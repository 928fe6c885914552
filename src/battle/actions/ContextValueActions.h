// Authored actions that compute a value once and keep it in the context's own
// blackboard under a designer-chosen key, for the later actions of the same
// run, delayed sets and child contexts made afterwards (a parent does not see
// it); and the action that turns the scene's wind. A value replaces an earlier
// one under the same key. Shared, stateless records; main thread only.
#pragma once

#include <string>

#include "battle/actions/FloatValueSelector.h"
#include "battle/actions/Selectors.h"
#include "battle/world/SceneConfigAsset.h"

namespace GameLogic {

// Float: the distance between the two points, in single precision, unrounded.
class SaveDistanceAction : public IRunableAction {
 public:
  PositionSelector position1;
  PositionSelector position2;
  std::string key;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("position1", self.position1);
    v("position2", self.position2);
    v("key", self.key);
  }
};

// Float2: the point.
class SavePositionToVariableAction : public IRunableAction {
 public:
  PositionSelector position;
  std::string variable;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("position", self.position);
    v("variable", self.variable);
  }
};

// Float2: the region's position; Object: a copy of the whole region, which the
// variable region selector reads back.
class SaveRegionVariableAction : public IRunableAction {
 public:
  RegionSelector region;
  std::string savePositionToVariable;
  std::string saveRegionToVariable;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("region", self.region);
    v("savePositionToVariable", self.savePositionToVariable);
    v("saveRegionToVariable", self.saveRegionToVariable);
  }
};

// Float: the number.
class SaveFloatToContextValue : public IRunableAction {
 public:
  FloatValueSelector value;
  std::string variable;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("value", self.value);
    v("variable", self.variable);
  }
};

// Object: the agent, held weakly; without one an empty Object, which reads as unset.
class SaveAgentToContextValue : public IRunableAction {
 public:
  AgentSelector agent;
  std::string variable;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("agent", self.agent);
    v("variable", self.variable);
  }
};

// Float2: the unit direction.
class SaveDirectionContextValue : public IRunableAction {
 public:
  DirectionSelector direction;
  std::string variable;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("direction", self.direction);
    v("variable", self.variable);
  }
};

// The active scene's wind; nothing without an active scene.
class SetWindDirectionAction : public IRunableAction {
 public:
  SceneDirection windDirectionTo = SceneDirection::None;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("windDirectionTo", self.windDirectionTo);
  }
};

void RegisterContextValueActions();

}  // namespace GameLogic
