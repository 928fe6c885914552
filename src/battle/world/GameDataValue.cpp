/*
 * Reads a value back as a clamped int, an entity id or log text. ToString picks the view by the
 * tag and names objects through TypeName, while intValue reads the float view whatever the tag
 * says.
 */
#include "battle/world/GameDataValue.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>

#include "battle/world/GameEntity.h"
#include "framework/text/Format.h"

namespace GameLogic {

const GameDataValue GameDataValue::None{};

namespace {

std::string Demangle(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : type.name();
  // The demangler allocates with malloc and returns null on failure, which free accepts; the text
  // is already copied.
  std::free(name);
  return out;
}

}  // namespace

std::string Float2ToString(float2 v) { return fw::Format("float2({0}f, {1}f)", v.x, v.y); }

std::string GameDataObject::TypeName() const {
  if (other && otherType) return Demangle(*otherType);
  if (platform::engine::Object* o = engineObject.Get()) return Demangle(typeid(*o));
  return {};
}

std::int32_t GameDataValue::intValue() const {
  const float f = value.floatValue;
  // Outside the int range (and NaN) the conversion is undefined; clamp instead.
  if (std::isnan(f)) return 0;
  // This bound is 2^31, as a float cannot hold 2147483647: that int is stored as 2147483648.0f and
  // comes back through this clamp. -2^31 is exact and passes to the cast.
  if (f >= 2147483648.0f) return 2147483647;
  if (f < -2147483648.0f) return -2147483647 - 1;
  return static_cast<std::int32_t>(f);
}

std::uint32_t GameDataValue::GetEntityId() const {
  // A stored id is returned even if its entity is gone; an object yields Empty then.
  if (type == Type::EntityId) return value.entity;
  GameEntity* entity = GetEntity();
  return entity ? entity->entityId() : GameEntity::Empty;
}

std::string GameDataValue::ToString() const {
  switch (type) {
    case Type::None:
      return "None";
    case Type::Int:
      return fw::Format("Int:{0}", intValue());
    case Type::Float:
      return fw::Format("Float:{0}", value.floatValue);
    case Type::EntityId:
      return fw::Format("Entity:{0}", value.entity);
    case Type::Bool:
      return fw::Format("Bool:{0}", static_cast<std::int32_t>(value.boolean));
    case Type::Float2:
      return "Float2:" + Float2ToString(value.floa2Value);
    case Type::Object:
      return "Objct:" + obj.TypeName();
  }
  // Reached only by a tag outside the enum.
  return "UnKonw";
}

}  // namespace GameLogic
