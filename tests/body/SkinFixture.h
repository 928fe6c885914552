// Skins over real pages: a PNG page read through the engine's loader, regions
// cut from it as the skeleton reader cuts them, and region attachments on
// them.
#pragma once

#include <memory>
#include <string>

#include "body/PngFixture.h"
#include "platform/engine/Material.h"
#include "platform/skeleton/Attachment.h"
#include "platform/skeleton/Skin.h"

namespace body::test {

inline std::shared_ptr<platform::skeleton::AtlasPage> MakePage(int width, int height, std::uint8_t tag,
                                                               const std::string& name = "page") {
  auto page = std::make_shared<platform::skeleton::AtlasPage>();
  page->name = name;
  page->width = width;
  page->height = height;
  page->material = std::make_shared<platform::engine::Material>("Spine/Skeleton");
  page->material->SetName(name);
  page->material->SetMainTexture(TaggedPicture(width, height, tag, name));
  return page;
}

// A region of `page` with its top-left corner at (x, y), stored w x h (on the
// page h x w when turned by 90 or 270 degrees).
inline std::shared_ptr<platform::skeleton::AtlasRegion> MakeRegion(
    const std::shared_ptr<platform::skeleton::AtlasPage>& page, const std::string& name, int x, int y, int w, int h,
    int degrees = 0) {
  auto r = std::make_shared<platform::skeleton::AtlasRegion>();
  r->page = page;
  r->name = name;
  r->x = x;
  r->y = y;
  r->width = w;
  r->height = h;
  r->originalWidth = w;
  r->originalHeight = h;
  r->degrees = degrees;
  r->rotate = degrees != 0;
  const bool turned = degrees == 90 || degrees == 270;
  const float W = static_cast<float>(page->width);
  const float H = static_cast<float>(page->height);
  const int pw = turned ? h : w;
  const int ph = turned ? w : h;
  r->u = static_cast<float>(x) / W;
  r->u2 = static_cast<float>(x + pw) / W;
  r->v = (H - static_cast<float>(y)) / H;
  r->v2 = (H - static_cast<float>(y + ph)) / H;
  return r;
}

inline std::shared_ptr<platform::skeleton::RegionAttachment> MakeAttachment(
    const std::string& name, std::shared_ptr<platform::skeleton::AtlasRegion> region) {
  auto a = std::make_shared<platform::skeleton::RegionAttachment>(name);
  a->width = static_cast<float>(region->originalWidth);
  a->height = static_cast<float>(region->originalHeight);
  a->SetRegion(std::move(region));
  return a;
}

}  // namespace body::test
