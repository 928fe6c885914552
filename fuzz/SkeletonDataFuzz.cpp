// Fuzz target of the skeleton data reader: any text either gives data whose
// slots, skins and regions hang together or is refused with SkeletonDataError
// naming the file; the bones it gives stand at finite points and its
// animations play through a state. Pages load as small pictures of their own.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/engine/Texture2D.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/SkeletonJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto pages = [](const std::string& address) -> std::shared_ptr<engine::Texture2D> {
    if (address.empty()) return nullptr;
    return std::make_shared<engine::Texture2D>(64, 64);
  };
  try {
    auto skeleton = skeleton::SkeletonJson::Read("fuzz.json", text, pages);
    for (const auto& skin : skeleton->skins)
      for (const auto& entry : skin->entries())
        if (entry.slotIndex < 0 || entry.slotIndex >= static_cast<int>(skeleton->slots.size())) std::abort();
    for (const auto& region : skeleton->regions)
      if (!region->page || region->width <= 0 || region->height <= 0) std::abort();
    skeleton::Skeleton instance(skeleton);
    for (const auto& bone : instance.bones())
      if (!std::isfinite(bone.worldX) || !std::isfinite(bone.worldY)) std::abort();
    // Every animation plays through a state without a fault.
    skeleton::AnimationState state(skeleton);
    for (const auto& animation : skeleton->animations) {
      if (!(animation.duration >= 0.0f)) std::abort();
      if (!state.SetAnimation(0, animation.name, true)) std::abort();
      state.AddAnimation(0, animation.name, false, 0.0f);
      state.Update(0.25f);
    }
  } catch (const skeleton::SkeletonDataError& e) {
    if (std::string_view(e.what()).rfind("fuzz.json: ", 0) != 0) std::abort();
  }
  return 0;
}
