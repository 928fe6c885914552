/*
 * Fills in the parts of Material that the header leaves open. Names become ids through
 * Shader::PropertyToID, and each kind of value has its own map, so one id may hold a float and a
 * colour side by side. Keywords are a plain list searched from the front.
 */
#include "platform/engine/Material.h"

#include <algorithm>

#include "platform/engine/Texture2D.h"

namespace platform::engine {

Material::Material(std::string shaderName) : shader_(std::move(shaderName)) { SetName("Material"); }

std::shared_ptr<Material> Material::Copy(const Material& source) {
  auto copy = std::make_shared<Material>(source.shader_);
  copy->SetName(source.name());
  copy->textures_ = source.textures_;
  copy->floats_ = source.floats_;
  copy->colors_ = source.colors_;
  copy->vectors_ = source.vectors_;
  copy->keywords_ = source.keywords_;
  return copy;
}

// A null texture is stored as an entry too: HasTexture then answers true while GetTexture gives
// null.
void Material::SetTexture(int propertyId, std::shared_ptr<Texture2D> texture) {
  textures_[propertyId] = std::move(texture);
}

std::shared_ptr<Texture2D> Material::GetTexture(int propertyId) const {
  auto it = textures_.find(propertyId);
  return it == textures_.end() ? nullptr : it->second;
}

std::optional<float> Material::GetFloat(std::string_view name) const {
  auto it = floats_.find(Shader::PropertyToID(name));
  if (it == floats_.end()) return std::nullopt;
  return it->second;
}

std::optional<Color> Material::GetColor(std::string_view name) const {
  auto it = colors_.find(Shader::PropertyToID(name));
  if (it == colors_.end()) return std::nullopt;
  return it->second;
}

// The check keeps a keyword from being listed twice and leaves the order of first enabling.
void Material::EnableKeyword(std::string keyword) {
  if (!IsKeywordEnabled(keyword)) keywords_.push_back(std::move(keyword));
}

// Erases each equal entry, since SetShaderKeywords takes a list as given, repeats included.
void Material::DisableKeyword(std::string_view keyword) { std::erase(keywords_, std::string(keyword)); }

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

void Material::CopyPropertiesFromMaterial(const Material& source) {
  // Values under the same id are overwritten; textures are shared, not duplicated.
  for (const auto& [id, texture] : source.textures_) textures_[id] = texture;
  for (const auto& [id, value] : source.floats_) floats_[id] = value;
  for (const auto& [id, value] : source.colors_) colors_[id] = value;
}

}  // namespace platform::engine
