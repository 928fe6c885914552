// The engine's shaders and shader variant collections as bundle assets.
//
// A ".shader" entry declares its name on its first words, as shader sources
// do: `Shader "QXN2/QXN2_UI_ButtonBright" { ... }`; the rest is kept as the
// source text. A ".shadervariants" entry is JSON:
//   {"variants": [{"shader": "QXN2/QXN2_UI_ButtonBright", "keywords": ["A"]}]}
// Warming a collection stands for preparing every variant it lists: the
// stand-in marks the collection and counts what it was asked to prepare.
// Property ids number property names by first use, from 1, and may be asked
// for from any thread; the rest is main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AssetBundle.h"

namespace platform::engine {

class Shader final : public BundleAsset {
 public:
  static constexpr const char* kKind = "Shader";
  // Null, with an error entry, for a source without a declared name.
  static std::shared_ptr<Shader> FromSource(std::string_view entry, std::vector<std::uint8_t> bytes);

  // The same name always answers the same id; ids are never reused.
  static int PropertyToID(std::string_view name);
  // The name an id was made for; empty for an id never handed out.
  static std::string PropertyName(int id);
  // Tests: forgets every id.
  static void ResetPropertyIdsForTests();

  const std::string& source() const { return source_; }
  void Destroy() override;

 private:
  std::string source_;
};

class ShaderVariantCollection final : public BundleAsset {
 public:
  static constexpr const char* kKind = "ShaderVariantCollection";
  struct Variant {
    std::string shader;
    std::vector<std::string> keywords;
  };
  // Null, with an error entry, for text that is not such a collection.
  static std::shared_ptr<ShaderVariantCollection> FromJson(std::string_view entry, std::vector<std::uint8_t> bytes);

  const std::vector<Variant>& variants() const { return variants_; }
  int variantCount() const { return static_cast<int>(variants_.size()); }
  int shaderCount() const;
  bool isWarmedUp() const { return warmedUp_; }
  // Marks the collection and counts it and its variants, every call.
  void WarmUp();
  void Destroy() override;

  // Calls of WarmUp and the variants they prepared since the start (or the
  // last reset).
  static int warmUpCalls();
  static std::int64_t warmedVariants();
  static void ResetCountsForTests();

 private:
  std::vector<Variant> variants_;
  bool warmedUp_ = false;
};

}  // namespace platform::engine
