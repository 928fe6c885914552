// The UI's assets as the content holds them: sprites (a picture's region),
// fonts (TrueType bytes), materials, shaders, animator controllers and data
// assets. Owned through shared pointers by whoever loaded them (the catalog's
// shared loads); nothing is drawn, so each keeps only what can be observed.
// RegisterDecoders gives the content catalog one decoder per kind. Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"
#include "platform/engine/Texture2D.h"

namespace platform::gui {

using engine::Color;
using engine::Rect;
using engine::Vector2;
using engine::Vector4;

class Sprite final : public engine::Object {
 public:
  std::shared_ptr<engine::Texture2D> texture;
  Rect rect;              // pixels of the texture
  Vector2 pivot{0.5f, 0.5f};  // fraction of the rect
  float pixelsPerUnit = 100.0f;
  Vector4 border;         // left, bottom, right, top, pixels

  // The whole texture, pivot at its centre; named like the texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<engine::Texture2D> texture);
};

// A TrueType (or OpenType) font file's bytes; the glyphs are read when text is
// measured, which nothing here does yet. The one font type of the program:
// the UI's loaders, the text service and the texts share it.
class Font final : public engine::Object {
 public:
  std::vector<std::uint8_t> data;
  // The file begins like a TrueType, OpenType or collection file.
  static bool LooksLikeFont(const std::string& bytes);
  // The font of a file's bytes, named after the file; raises
  // std::runtime_error, naming the address, for bytes that are not a font.
  static std::shared_ptr<Font> Read(const std::string& address, const std::string& bytes);
};

class Shader final : public engine::Object {};

class Material final : public engine::Object {
 public:
  std::string shaderName;
  std::shared_ptr<Shader> shader;
  Color color = Color::white();
  std::map<std::string, float, std::less<>> floats;
  // Floats set by shader property id (engine::Shader::PropertyToID).
  std::map<int, float> floatsById;
  void SetFloat(int propertyId, float value) { floatsById[propertyId] = value; }
  // 0 when the property was never set.
  float GetFloat(int propertyId) const {
    auto found = floatsById.find(propertyId);
    return found == floatsById.end() ? 0.0f : found->second;
  }
  std::map<std::string, engine::Vector4, std::less<>> vectors;
  // A new material with this one's shader and properties.
  std::shared_ptr<Material> Clone() const;
};

// An animator's state machine as far as scripts reach it: its parameters.
class AnimatorController final : public engine::Object {
 public:
  enum class ParameterType : int { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
  struct Parameter {
    std::string name;
    ParameterType type = ParameterType::Trigger;
    // The value an animator starts with ("default" in the file).
    float defaultValue = 0.0f;
  };
  std::vector<Parameter> parameters;
};

// An authored data asset: its JSON text, for the scripts or a reader.
class DataAsset final : public engine::Object {
 public:
  std::string text;
};

// Gives the content catalog the decoders of the kinds above (sprite: a PNG
// file; font: a TrueType file; material, shader, animator controller, data
// asset: JSON). Each asset is named after its file without the extension.
void RegisterDecoders();

// The decoders themselves, for the fuzz targets and tests: null, or an
// exception naming the address, for bytes that do not read.
std::shared_ptr<Sprite> DecodeSprite(const std::string& address, const std::string& bytes);
std::shared_ptr<Font> DecodeFont(const std::string& address, const std::string& bytes);
std::shared_ptr<Material> DecodeMaterial(const std::string& address, const std::string& bytes);
std::shared_ptr<Shader> DecodeShader(const std::string& address, const std::string& bytes);
std::shared_ptr<AnimatorController> DecodeAnimatorController(const std::string& address, const std::string& bytes);
std::shared_ptr<DataAsset> DecodeDataAsset(const std::string& address, const std::string& bytes);

}  // namespace platform::gui
