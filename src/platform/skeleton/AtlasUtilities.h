// The runtime's repacking of a whole skin into one atlas: every distinct
// region its attachments draw is cut out of its page, the pictures are packed
// into one texture on a copy of a source material, and the skin's attachments
// are cloned onto the new regions. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Material.h"
#include "platform/engine/Texture2D.h"
#include "platform/skeleton/Skin.h"

namespace platform::skeleton {

class AtlasUtilities {
 public:
  // A new skin named `newName` whose drawing attachments are clones over the
  // packed atlas (at most `maxAtlasSize` per side, `padding` pixels apart);
  // attachments that draw nothing are the source's own when
  // `useOriginalNonrenderables`, else copies. The atlas is the main texture
  // of `outputMaterial`, a copy of `materialPropertySource`. Null, with both
  // outputs cleared and an error entry, when the pictures do not pack.
  static std::shared_ptr<Skin> GetRepackedSkin(const Skin& o, const std::string& newName,
                                               const engine::Material& materialPropertySource,
                                               std::shared_ptr<engine::Material>& outputMaterial,
                                               std::shared_ptr<engine::Texture2D>& outputTexture, int maxAtlasSize,
                                               int padding, engine::TextureFormat textureFormat, bool mipmaps,
                                               bool useOriginalNonrenderables);
};

}  // namespace platform::skeleton
