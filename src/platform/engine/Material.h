// A material as the engine keeps one: the name of its shader, textures,
// floats and colours by property id (Shader::PropertyToID), and its enabled
// shader keywords. A copy shares the textures (they are objects) and copies
// the rest. Held by std::shared_ptr; main thread only. Shader property ids
// are process-wide and may be asked for from any thread.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"
#include "platform/engine/Shader.h"

namespace platform::engine {

class Texture2D;

class Material final : public Object {
 public:
  static constexpr std::string_view kMainTex = "_MainTex";

  explicit Material(std::string shaderName);
  // A new material with the source's shader and every property of it.
  static std::shared_ptr<Material> Copy(const Material& source);

  const std::string& shader() const { return shader_; }
  void SetShader(std::string shaderName) { shader_ = std::move(shaderName); }

  void SetTexture(int propertyId, std::shared_ptr<Texture2D> texture);
  void SetTexture(std::string_view name, std::shared_ptr<Texture2D> texture) {
    SetTexture(Shader::PropertyToID(name), std::move(texture));
  }
  // Null when the property holds no texture.
  std::shared_ptr<Texture2D> GetTexture(int propertyId) const;
  std::shared_ptr<Texture2D> GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
  bool HasTexture(int propertyId) const { return textures_.count(propertyId) != 0; }
  std::shared_ptr<Texture2D> mainTexture() const { return GetTexture(kMainTex); }
  void SetMainTexture(std::shared_ptr<Texture2D> texture) { SetTexture(kMainTex, std::move(texture)); }

  void SetFloat(std::string_view name, float value) { floats_[Shader::PropertyToID(name)] = value; }
  std::optional<float> GetFloat(std::string_view name) const;
  void SetColor(std::string_view name, Color value) { colors_[Shader::PropertyToID(name)] = value; }
  std::optional<Color> GetColor(std::string_view name) const;
  void SetVector(std::string_view name, Vector4 value) { vectors_[Shader::PropertyToID(name)] = value; }
  std::optional<Vector4> GetVector(std::string_view name) const {
    auto found = vectors_.find(Shader::PropertyToID(name));
    if (found == vectors_.end()) return std::nullopt;
    return found->second;
  }

  const std::vector<std::string>& shaderKeywords() const { return keywords_; }
  void EnableKeyword(std::string keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;

  // Takes the source's textures, floats and colours (keeping own ones the
  // source lacks); keywords and shader stay.
  void CopyPropertiesFromMaterial(const Material& source);
  void SetShaderKeywords(std::vector<std::string> keywords) { keywords_ = std::move(keywords); }

 private:
  std::string shader_;
  std::map<int, std::shared_ptr<Texture2D>> textures_;
  std::map<int, float> floats_;
  std::map<int, Color> colors_;
  std::map<int, Vector4> vectors_;
  std::vector<std::string> keywords_;
};

}  // namespace platform::engine
