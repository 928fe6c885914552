// The asset kinds the UI loads by content path. Kinds the engine stand-in has
// no type of its own for yet (sprites, materials, animator controllers, data
// assets) load as the content's bytes under the asset's name,
// each kind a type apart so that a loader hands out only its own; a richer
// reader replaces an alias without touching the loaders. Fonts keep their
// TrueType bytes and refuse anything else: they are the UI stand-in's fonts.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Object.h"
#include "platform/gui/Assets.h"

namespace ui {

// The asset's name as the engine gives it: the file name without folder and
// extension.
std::string AssetNameOf(std::string_view address);

class ContentAsset : public platform::engine::Object {
 public:
  const std::string& bytes() const { return bytes_; }

 protected:
  ContentAsset(std::string_view address, std::string bytes) : bytes_(std::move(bytes)) { SetName(AssetNameOf(address)); }

 private:
  std::string bytes_;
};

template <class Kind>
class LoadedAsset final : public ContentAsset {
 public:
  LoadedAsset(std::string_view address, std::string bytes) : ContentAsset(address, std::move(bytes)) {}
  static std::shared_ptr<LoadedAsset> Read(const std::string& address, const std::string& bytes) {
    return std::make_shared<LoadedAsset>(address, bytes);
  }
};

using Sprite = LoadedAsset<struct SpriteKind>;
using Material = LoadedAsset<struct MaterialKind>;
using DataAsset = LoadedAsset<struct DataAssetKind>;
// Sound clips read their WAV bytes themselves.
using AudioClip = platform::engine::AudioClip;
using AnimatorController = LoadedAsset<struct AnimatorControllerKind>;

// A font: TrueType or OpenType bytes (a single font or a collection).
using Font = platform::gui::Font;

}  // namespace ui
