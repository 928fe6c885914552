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
#include <string_view>
#include <vector>

#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"
#include "platform/engine/Texture2D.h"
#include "platform/gui/UIEvent.h"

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

enum class FontStyle : int { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// A glyph as the font's atlas holds it: the advance in whole pixels, the
// bounds about the pen on the baseline (y up) and the place in the atlas.
struct CharacterInfo {
  char32_t index = 0;
  int size = 0;
  FontStyle style = FontStyle::Normal;
  int advance = 0;
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  Vector2 uvBottomLeft, uvTopRight;
};

namespace detail {
class FontAtlas;
}
class Material;

// A TrueType (or OpenType) font file's bytes and the glyphs rendered from
// them: per code point, size and style, at unhinted advances rounded to whole
// pixels, bold and italic synthesised from the one face. The glyphs live in
// one atlas that starts at 256 pixels square and doubles, repacking what it
// holds, up to 2048; full at that size it keeps only the glyphs of the
// request at hand. Each request that rebuilt the atlas raises
// textureRebuilt once. The one font type of the program: the UI's loaders,
// the text service and the texts share it. The face is opened from `data` at
// the first request; `data` must not change after that. Main thread only.
class Font final : public engine::Object {
 public:
  Font();
  ~Font() override;

  std::vector<std::uint8_t> data;
  // The file begins like a TrueType, OpenType or collection file.
  static bool LooksLikeFont(const std::string& bytes);
  // The font of a file's bytes, named after the file; raises
  // std::runtime_error, naming the address, for bytes that are not a font.
  static std::shared_ptr<Font> Read(const std::string& address, const std::string& bytes);

  // Renders into the atlas what of the UTF-8 text it lacks; false when the
  // face does not open, the size is outside 1 to 1024, or a glyph could not
  // be had (the others still are).
  bool RequestCharactersInTexture(std::string_view text, int size, FontStyle style = FontStyle::Normal);
  // The glyph as the atlas holds it; false when it was never requested or
  // was dropped in a rebuild.
  bool GetCharacterInfo(char32_t ch, CharacterInfo& info, int size, FontStyle style = FontStyle::Normal) const;
  // Requests the text's glyphs and sums their advances, in one pass.
  int MeasureAdvance(std::string_view text, int size, FontStyle style = FontStyle::Normal);
  // The distance between baselines at the size, in whole pixels (0 when the
  // face does not open).
  int GetLineHeight(int size);
  int atlasWidth() const;
  int atlasHeight() const;
  // Single-channel coverage, atlasWidth() * atlasHeight(), rows from the bottom.
  const std::vector<std::uint8_t>& atlasPixels() const;
  // Whether the bytes opened as a face (opens them when not yet tried).
  bool HasFace();

  static inline UIEvent<Font&> textureRebuilt;

  // The material texts of this font draw with: its main texture stands for
  // the atlas, at the atlas's current size.
  const std::shared_ptr<Material>& material();

  // The face every text falls back on: DejaVu Sans as the system's fonts
  // package installs it (`builtinFontPath`). Read once; none, with an error
  // line, when the file is missing or no font.
  static std::shared_ptr<Font> GetBuiltinFont();
  static inline std::string builtinFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

 private:
  detail::FontAtlas& Atlas();
  std::unique_ptr<detail::FontAtlas> atlas_;
  std::shared_ptr<Material> material_;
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
  // The texture a graphic drawing with this material samples; none by default.
  std::shared_ptr<engine::Texture2D> mainTexture;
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
