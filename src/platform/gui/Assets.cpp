/*
 * Turns the raw bytes of content files into the UI's asset objects. The JSON kinds first go
 * through ParseObject, which insists on an object at the top; sprites go through the texture's PNG
 * loader and fonts through a look at their leading bytes. The checks made here raise
 * std::runtime_error quoting the address, so a rejected file yields no half-filled asset. Nothing
 * is kept between calls, and RegisterDecoders hands the decoders to the catalog as plain function
 * pointers.
 */
#include "platform/gui/Assets.h"

#include <cstring>
#include <filesystem>
#include <span>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/content/Catalog.h"

namespace platform::gui {

// The shader and main texture are shared with the copy, while the colour and the maps are
// duplicated, so setting a float on one leaves the other alone. A field added to Material must be
// added here too, or clones lose it.
std::shared_ptr<Material> Material::Clone() const {
  auto copy = std::make_shared<Material>();
  copy->SetName(name());
  copy->shaderName = shaderName;
  copy->shader = shader;
  copy->color = color;
  copy->floats = floats;
  copy->floatsById = floatsById;
  copy->vectors = vectors;
  copy->mainTexture = mainTexture;
  return copy;
}


namespace {

// Drops the folders and the last extension only: "ui/icon.big.png" gives "icon.big".
std::string NameOf(const std::string& address) { return std::filesystem::path(address).stem().string(); }

nlohmann::json ParseObject(const std::string& address, const std::string& bytes) {
  // The false turns the parser's exceptions off: malformed text comes back as a discarded value,
  // and so meets the same error as valid JSON that is not an object.
  nlohmann::json root = nlohmann::json::parse(bytes, nullptr, false);
  if (root.is_discarded() || !root.is_object()) throw std::runtime_error("\"" + address + "\" is not a JSON object");
  return root;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<engine::Texture2D> texture) {
  auto sprite = std::make_shared<Sprite>();
  // No texture gives an empty sprite, never null.
  if (!texture) return sprite;
  sprite->SetName(texture->name());
  sprite->rect = Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
  // Moved last, because the name and size above are read through the pointer.
  sprite->texture = std::move(texture);
  return sprite;
}

bool Font::LooksLikeFont(const std::string& bytes) {
  // Also keeps the four-byte comparisons below inside the string.
  if (bytes.size() < 12) return false;
  static constexpr char kTags[][4] = {{0, 1, 0, 0}, {'t', 'r', 'u', 'e'}, {'O', 'T', 'T', 'O'}, {'t', 't', 'c', 'f'}};
  for (const auto& tag : kTags)
    if (std::memcmp(bytes.data(), tag, 4) == 0) return true;
  return false;
}

std::shared_ptr<Font> Font::Read(const std::string& address, const std::string& bytes) {
  return DecodeFont(address, bytes);
}

std::shared_ptr<Sprite> DecodeSprite(const std::string& address, const std::string& bytes) {
  auto texture = std::make_shared<engine::Texture2D>(1, 1);
  std::string error;
  // A view of the string's own bytes, not a copy.
  const std::span<const std::uint8_t> png(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (!texture->LoadImage(png, &error)) throw std::runtime_error("\"" + address + "\": " + error);
  texture->SetName(NameOf(address));
  return Sprite::Create(std::move(texture));
}

std::shared_ptr<Font> DecodeFont(const std::string& address, const std::string& bytes) {
  // Looks at the length and the first four bytes only; a file damaged further on still becomes a
  // Font, and shows it when its face is opened.
  if (!Font::LooksLikeFont(bytes)) throw std::runtime_error("\"" + address + "\" is not a TrueType font");
  auto font = std::make_shared<Font>();
  font->SetName(NameOf(address));
  font->data.assign(bytes.begin(), bytes.end());
  return font;
}

std::shared_ptr<Shader> DecodeShader(const std::string& address, const std::string& bytes) {
  const nlohmann::json root = ParseObject(address, bytes);
  auto shader = std::make_shared<Shader>();
  // Here the file may name the asset itself; the address is the fallback.
  shader->SetName(root.value("name", NameOf(address)));
  return shader;
}

std::shared_ptr<Material> DecodeMaterial(const std::string& address, const std::string& bytes) {
  const nlohmann::json root = ParseObject(address, bytes);
  auto material = std::make_shared<Material>();
  material->SetName(NameOf(address));
  material->shaderName = root.value("shader", std::string("UI/Default"));
  // A new object carrying just the name, so two materials naming the same shader hold separate
  // Shader objects.
  auto shader = std::make_shared<Shader>();
  shader->SetName(material->shaderName);
  material->shader = std::move(shader);
  if (root.contains("color")) {
    const nlohmann::json& c = root["color"];
    // The size is settled before the fixed indexes below; whole numbers pass as well, so [1, 0, 0,
    // 1] reads as opaque red.
    if (!c.is_array() || c.size() != 4) throw std::runtime_error("\"" + address + "\": color is not four numbers");
    for (const auto& channel : c)
      if (!channel.is_number()) throw std::runtime_error("\"" + address + "\": color is not four numbers");
    material->color = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
  }
  if (root.contains("floats")) {
    if (!root["floats"].is_object()) throw std::runtime_error("\"" + address + "\": floats is not an object");
    for (const auto& [key, value] : root["floats"].items()) {
      if (!value.is_number()) throw std::runtime_error("\"" + address + "\": floats." + key + " is not a number");
      // Keys of a parsed object are unique, so emplace never meets an existing entry.
      material->floats.emplace(key, value.get<float>());
    }
  }
  return material;
}

std::shared_ptr<AnimatorController> DecodeAnimatorController(const std::string& address, const std::string& bytes) {
  const nlohmann::json root = ParseObject(address, bytes);
  auto controller = std::make_shared<AnimatorController>();
  controller->SetName(NameOf(address));
  if (!root.contains("parameters")) return controller;
  if (!root["parameters"].is_array()) throw std::runtime_error("\"" + address + "\": parameters is not an array");
  for (const auto& entry : root["parameters"]) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
      throw std::runtime_error("\"" + address + "\": a parameter without a name");
    }
    // Stays a Trigger with default 0 when the entry gives neither type nor default.
    AnimatorController::Parameter parameter{entry["name"].get<std::string>(), AnimatorController::ParameterType::Trigger};
    const std::string type = entry.value("type", std::string("Trigger"));
    // Names match by exact case: "Float" is accepted, "float" raises the error below.
    if (type == "Float") parameter.type = AnimatorController::ParameterType::Float;
    else if (type == "Int") parameter.type = AnimatorController::ParameterType::Int;
    else if (type == "Bool") parameter.type = AnimatorController::ParameterType::Bool;
    else if (type != "Trigger") throw std::runtime_error("\"" + address + "\": unknown parameter type '" + type + "'");
    if (entry.contains("default")) {
      const auto& value = entry["default"];
      // Each default is held as a float whatever the declared type: true becomes 1, and 3 becomes
      // 3.0.
      if (value.is_boolean()) parameter.defaultValue = value.get<bool>() ? 1.0f : 0.0f;
      else if (value.is_number()) parameter.defaultValue = value.get<float>();
      else throw std::runtime_error("\"" + address + "\": parameter '" + parameter.name + "' has a default that is not a number");
    }
    controller->parameters.push_back(std::move(parameter));
  }
  return controller;
}

std::shared_ptr<DataAsset> DecodeDataAsset(const std::string& address, const std::string& bytes) {
  // Parsed only to reject bad input; the asset keeps the original bytes, spacing and key order
  // included.
  ParseObject(address, bytes);
  auto asset = std::make_shared<DataAsset>();
  asset->SetName(NameOf(address));
  asset->text = bytes;
  return asset;
}

// A new kind of asset needs a line here besides its decoder.
void RegisterDecoders() {
  using content::Catalog;
  Catalog::RegisterDecoder<Sprite>(&DecodeSprite);
  Catalog::RegisterDecoder<Font>(&DecodeFont);
  Catalog::RegisterDecoder<Material>(&DecodeMaterial);
  Catalog::RegisterDecoder<Shader>(&DecodeShader);
  Catalog::RegisterDecoder<AnimatorController>(&DecodeAnimatorController);
  Catalog::RegisterDecoder<DataAsset>(&DecodeDataAsset);
}

}  // namespace platform::gui
