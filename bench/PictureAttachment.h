// A square picture as the skin repacker meets it: its own atlas page and one
// full region, attached under "elem=<index>".
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Material.h"
#include "platform/skeleton/AttachmentTools.h"

namespace bench {

// The picture is moved into the page's material, and the region holds the page, so the caller need
// not keep either of them. The index appears only in the region's name.
inline std::shared_ptr<platform::skeleton::RegionAttachment> PictureAttachment(
    std::shared_ptr<platform::engine::Texture2D> picture, const std::string& pageName, int index, int side) {
  auto page = std::make_shared<platform::skeleton::AtlasPage>();
  page->name = pageName;
  page->width = page->height = side;
  page->material = std::make_shared<platform::engine::Material>("Spine/Skeleton");
  page->material->SetMainTexture(std::move(picture));
  auto region = std::make_shared<platform::skeleton::AtlasRegion>();
  region->page = page;
  region->name = "elem=" + std::to_string(index);
  region->width = region->height = region->originalWidth = region->originalHeight = side;
  // The region spans the whole page, with v running from 1 down to 0.
  region->u = 0.0f;
  region->u2 = 1.0f;
  region->v = 1.0f;
  region->v2 = 0.0f;
  auto attachment = std::make_shared<platform::skeleton::RegionAttachment>(region->name);
  // One pixel is 0.01 units, so a side of 128 gives an attachment 1.28 wide and high.
  attachment->width = attachment->height = side * 0.01f;
  attachment->SetRegion(region);
  return attachment;
}

}  // namespace bench
