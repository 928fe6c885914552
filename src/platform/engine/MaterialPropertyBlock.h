// Per-renderer overrides of material properties, as the engine keeps them:
// values by property id (Shader::PropertyToID) that a renderer draws with on
// top of its shared material, so one object can flash or tint without a
// material copy of its own. A renderer keeps a copy of the block it is given.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineMath.h"
#include "platform/engine/Shader.h"

namespace platform::engine {

class Texture2D;

class MaterialPropertyBlock {
 public:
  void SetFloat(int id, float value);
  void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
  void SetColor(int id, Color value);
  void SetColor(std::string_view name, Color value) { SetColor(Shader::PropertyToID(name), value); }
  void SetVector(int id, Vector4 value);
  void SetVector(std::string_view name, Vector4 value) { SetVector(Shader::PropertyToID(name), value); }
  void SetTexture(int id, std::shared_ptr<Texture2D> texture);
  void SetTexture(std::string_view name, std::shared_ptr<Texture2D> texture) {
    SetTexture(Shader::PropertyToID(name), std::move(texture));
  }

  // Zero, clear colour, zero vector and null when the block lacks the
  // property, as the engine answers.
  float GetFloat(int id) const;
  Color GetColor(int id) const;
  Vector4 GetVector(int id) const;
  std::shared_ptr<Texture2D> GetTexture(int id) const;
  bool HasProperty(int id) const;

  bool isEmpty() const { return values_.empty(); }
  void Clear() { values_.clear(); }

  // "name=value" per property in id order, joined by spaces; the dumps show it.
  std::string Describe() const;

 private:
  enum class Kind { Float, Color, Vector, Texture };
  struct Value {
    int id = 0;
    Kind kind = Kind::Float;
    Vector4 number;  // a float in x; a colour as r, g, b, a
    std::shared_ptr<Texture2D> texture;
  };
  Value& Slot(int id, Kind kind);
  const Value* Find(int id, Kind kind) const;

  // Sorted by id: a block holds a handful of values and is copied per frame.
  std::vector<Value> values_;
};

}  // namespace platform::engine
