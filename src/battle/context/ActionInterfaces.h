// The interfaces of the action language: an authored action, a condition, a
// number source and the selectors of entities, points, directions, regions and
// shapes. Each is an abstract registered class, so an authored field of one of
// these kinds holds any registered member by "$type" and may be shared by "$ref".
// Members are read-only records shared by every run; they keep no state between
// calls. Main thread only, inside a world tick.
#pragma once

#include "battle/context/InvokeContext.h"
#include "battle/world/Region.h"
#include "framework/data/ClassRegistry.h"
#include "platform/engine/EngineMath.h"

namespace GameLogic {

// The context is shared with the actions run after this one: a change to it
// (current target, values, typed data) is seen by them.
class IRunableAction : public fw::JsonSerializable {
 public:
  virtual void Run(InvokeContext& context) = 0;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

class IActionCondition : public fw::JsonSerializable {
 public:
  virtual bool Check(const InvokeContext& context) = 0;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

// Never reports an error: missing data gives 0.
class IFloatGetter : public fw::JsonSerializable {
 public:
  virtual float GetFloat(const InvokeContext& context) = 0;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

// Absent (null) when there is none.
class IEntitySelector : public fw::JsonSerializable {
 public:
  virtual GameEntity* GetEntity(const InvokeContext& context) = 0;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

// The position selectors write their result on every path: (0, 0) on failure.
class IPositionSelector : public fw::JsonSerializable {
 public:
  virtual bool GetPosition(const InvokeContext& context, platform::engine::Vector2& position) = 0;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

// (1, 0) on failure unless the member says otherwise; results need not be unit length.
class IDirectionSelector : public fw::JsonSerializable {
 public:
  virtual bool GetDirection(const InvokeContext& context, platform::engine::Vector2& direction) = 0;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

// A zero region (every field zero) on failure.
class IRegionSelector : public fw::JsonSerializable {
 public:
  virtual bool GetRegion(const InvokeContext& context, Region& region) = 0;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

class ShapeSelector : public fw::JsonSerializable {
 public:
  virtual Shape GetShape(const InvokeContext& context) = 0;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

}  // namespace GameLogic
