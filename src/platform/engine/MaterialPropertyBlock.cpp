/*
 * Stores a block's overrides in one vector sorted by id, with a single entry per id whatever its
 * kind. Setters go through Slot, which finds or makes the entry and stamps its kind; typed getters
 * go through Find, which also demands that the kind match. A property set as a float therefore
 * reads as absent when asked for as a colour.
 */
#include "platform/engine/MaterialPropertyBlock.h"

#include <algorithm>

#include "platform/engine/ShortestNumber.h"
#include "platform/engine/Texture2D.h"

namespace platform::engine {

MaterialPropertyBlock::Value& MaterialPropertyBlock::Slot(int id, Kind kind) {
  // The first entry whose id is not below the wanted one is either the match or the place to
  // insert: with ids 3 and 9 held, 7 goes before 9 and the order stays.
  auto at = std::lower_bound(values_.begin(), values_.end(), id, [](const Value& v, int key) { return v.id < key; });
  if (at == values_.end() || at->id != id) at = values_.insert(at, Value{id, kind, {}, nullptr});
  // A property set again with another kind takes the new kind, as a shader
  // property has one type.
  at->kind = kind;
  // Lets go of a texture held under an earlier kind. The old number may stay, as Find hides it
  // from a getter of another kind.
  at->texture.reset();
  // The reference holds only until the next insertion or Clear, so setters write through it at
  // once.
  return *at;
}

const MaterialPropertyBlock::Value* MaterialPropertyBlock::Find(int id, Kind kind) const {
  auto at = std::lower_bound(values_.begin(), values_.end(), id, [](const Value& v, int key) { return v.id < key; });
  if (at == values_.end() || at->id != id || at->kind != kind) return nullptr;
  return &*at;
}

void MaterialPropertyBlock::SetFloat(int id, float value) { Slot(id, Kind::Float).number = {value, 0.0f, 0.0f, 0.0f}; }

void MaterialPropertyBlock::SetColor(int id, Color value) {
  Slot(id, Kind::Color).number = {value.r, value.g, value.b, value.a};
}

void MaterialPropertyBlock::SetVector(int id, Vector4 value) { Slot(id, Kind::Vector).number = value; }

void MaterialPropertyBlock::SetTexture(int id, std::shared_ptr<Texture2D> texture) {
  Slot(id, Kind::Texture).texture = std::move(texture);
}

float MaterialPropertyBlock::GetFloat(int id) const {
  const Value* v = Find(id, Kind::Float);
  return v ? v->number.x : 0.0f;
}

Color MaterialPropertyBlock::GetColor(int id) const {
  const Value* v = Find(id, Kind::Color);
  if (!v) return {0.0f, 0.0f, 0.0f, 0.0f};
  return {v->number.x, v->number.y, v->number.z, v->number.w};
}

Vector4 MaterialPropertyBlock::GetVector(int id) const {
  const Value* v = Find(id, Kind::Vector);
  return v ? v->number : Vector4{};
}

std::shared_ptr<Texture2D> MaterialPropertyBlock::GetTexture(int id) const {
  const Value* v = Find(id, Kind::Texture);
  return v ? v->texture : nullptr;
}

// Looks at the id alone, so a property of any kind counts, even a texture set to null.
bool MaterialPropertyBlock::HasProperty(int id) const {
  return std::any_of(values_.begin(), values_.end(), [id](const Value& v) { return v.id == id; });
}

std::string MaterialPropertyBlock::Describe() const {
  std::string out;
  for (const Value& v : values_) {
    if (!out.empty()) out += ' ';
    std::string name = Shader::PropertyName(v.id);
    // An id without a known name is shown by number, such as #12.
    out += name.empty() ? "#" + std::to_string(v.id) : name;
    out += '=';
    const Vector4& n = v.number;
    switch (v.kind) {
      case Kind::Float:
        out += ShortestNumber(n.x);
        break;
      case Kind::Color:
      case Kind::Vector:
        out += ShortestNumber(n.x) + "," + ShortestNumber(n.y) + "," + ShortestNumber(n.z) + "," + ShortestNumber(n.w);
        break;
      case Kind::Texture:
        out += v.texture ? v.texture->name() : "none";
        break;
    }
  }
  return out;
}

}  // namespace platform::engine
