// Atlas pages and regions of the skeletal runtime stand-in. A page is one
// texture (through its material); a region is a rectangle of a page with the
// trimming and rotation of the picture stored there. Both are shared
// (std::shared_ptr): attachments, skins and work states hold the same region
// object, and region identity is what a repack keys on. Main thread only.
#pragma once

#include <memory>
#include <string>

namespace platform::engine {
class Material;
}

namespace platform::skeleton {

struct AtlasPage {
  std::string name;
  int width = 0;
  int height = 0;
  // The renderer object: the material whose main texture is the page.
  std::shared_ptr<engine::Material> material;
};

struct AtlasRegion {
  std::shared_ptr<AtlasPage> page;
  std::string name;
  // Top-left corner in page pixels and the picture's size; on the page a
  // region turned by 90 or 270 degrees covers height x width.
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // Texture coordinates: (u, v) the top-left corner, (u2, v2) the bottom-right.
  float u = 0.0f;
  float v = 0.0f;
  float u2 = 0.0f;
  float v2 = 0.0f;
  // Trimming: where the stored rectangle sits in the untrimmed picture.
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  int originalWidth = 0;
  int originalHeight = 0;
  int index = -1;
  bool rotate = false;
  // 0, 90 or 270 (180 is read but no packer writes it).
  int degrees = 0;
};

}  // namespace platform::skeleton
