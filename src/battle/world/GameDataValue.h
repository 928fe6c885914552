// The variant value that actions, conditions, selectors and effects hand to each
// other through blackboards: a type tag, an 8-byte scalar slot read through four
// views, and an object reference. Integers live in the float view, so an int
// round-trips exactly only up to 16,777,216 in magnitude. Engine objects
// (entities, scene objects) are held weakly and read as null once destroyed;
// any other object is shared. Copied by value; main thread only.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <type_traits>

#include "platform/engine/EngineMath.h"
#include "platform/engine/Engine.h"

namespace GameLogic {

using float2 = platform::engine::Vector2;

class GameEntity;

// The text form of a logic-plane vector in logs: "float2(1.5f, -2f)".
std::string Float2ToString(float2 v);

// The object payload of a value: an engine object by weak reference, or any
// other object by shared reference together with its type.
struct GameDataObject {
  platform::engine::ObjectRef<platform::engine::Object> engineObject;
  std::shared_ptr<const void> other;
  const std::type_info* otherType = nullptr;

  bool IsNull() const { return !other && !engineObject.Get(); }
  // The type's readable name; empty for a null object.
  std::string TypeName() const;
};

struct GameDataValue {
  enum class Type : std::int32_t { None = 0, Int = 1, Float = 2, EntityId = 3, Bool = 4, Float2 = 5, Object = 6 };

  union Value {
    float floatValue;
    std::uint32_t entity;
    std::uint8_t boolean;
    float2 floa2Value;
    std::uint8_t raw[8];
  };
  static_assert(sizeof(Value) == 8);

  Type type = Type::None;
  Value value{.raw = {}};
  GameDataObject obj;

  static const GameDataValue None;

  GameDataValue() = default;
  explicit GameDataValue(std::int32_t v) : type(Type::Int) { set_intValue(v); }
  explicit GameDataValue(std::uint32_t id) : type(Type::EntityId) { value.entity = id; }
  explicit GameDataValue(float v) : type(Type::Float) { value.floatValue = v; }
  explicit GameDataValue(float2 v) : type(Type::Float2) { value.floa2Value = v; }
  explicit GameDataValue(std::uint8_t b) : type(Type::Bool) { value.boolean = b; }
  explicit GameDataValue(bool b) : type(Type::Bool) { value.boolean = b ? 1 : 0; }
  // Entities and scene objects: the object itself, not its id.
  explicit GameDataValue(platform::engine::Object* o) : type(Type::Object) { obj.engineObject = o; }
  template <class T>
    requires(!std::is_base_of_v<platform::engine::Object, T>)
  explicit GameDataValue(std::shared_ptr<T> o) : type(Type::Object) {
    if (!o) return;
    obj.otherType = &typeid(*o);
    obj.other = std::move(o);
  }

  // Stores the int converted to float; reads truncate towards zero.
  std::int32_t intValue() const;
  void set_intValue(std::int32_t v) { value.floatValue = static_cast<float>(v); }

  bool IsNull() const { return type == Type::None || (type == Type::Object && obj.IsNull()); }
  bool GetBool() const { return type == Type::Bool && value.boolean != 0; }
  // The object as an entity (agents included) that has not been disposed; null otherwise.
  GameEntity* GetEntity() const;
  std::uint32_t GetEntityId() const;

  template <class T>
  bool TryGetObject(T*& result) const {
    result = nullptr;
    if (type != Type::Object) return false;
    if constexpr (std::is_base_of_v<platform::engine::Object, T>) {
      result = dynamic_cast<T*>(obj.engineObject.Get());
    } else {
      if (obj.other && obj.otherType && *obj.otherType == typeid(T)) result = static_cast<T*>(const_cast<void*>(obj.other.get()));
    }
    return result != nullptr;
  }

  std::string ToString() const;
};

}  // namespace GameLogic
