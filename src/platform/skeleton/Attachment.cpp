/*
 * Places a region's picture on an attachment: corner positions and UVs for region attachments, UVs
 * per vertex for meshes. Both kinds store the region first and then map through RegionUV, which
 * accounts for the packer's rotation. Linked meshes share one constant geometry object but keep
 * their own region and UVs.
 */
#include "platform/skeleton/Attachment.h"

#include <cmath>

namespace platform::skeleton {
namespace {

// A point in 0..1 units of the stored rectangle to its texture coordinate,
// turning back the rotation the packer gave the picture.
void RegionUV(const AtlasRegion& r, float s, float t, float& u, float& v) {
  float a = s;
  float b = t;
  // s runs right and t up in the upright picture. Its bottom-left corner (0, 0) becomes a = 1, b =
  // 0 at 90 degrees, the stored bottom-right (u2, v2), and the stored top-left (u, v) at 270.
  switch (r.degrees) {
    case 90: a = 1.0f - t; b = s; break;
    case 180: a = 1.0f - s; b = 1.0f - t; break;
    case 270: a = t; b = 1.0f - s; break;
    default: break;
  }
  u = r.u + a * (r.u2 - r.u);
  v = r.v2 + b * (r.v - r.v2);
}

}  // namespace

void RegionAttachment::SetRegion(std::shared_ptr<AtlasRegion> region) {
  region_ = std::move(region);
  if (!region_) return;
  const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) RegionUV(*region_, corners[i][0], corners[i][1], uvs[i * 2], uvs[i * 2 + 1]);
  UpdateOffset();
}

void RegionAttachment::UpdateOffset() {
  if (!region_) return;
  const AtlasRegion& r = *region_;
  const float storedW = static_cast<float>(r.width);
  const float storedH = static_cast<float>(r.height);
  const float origW = r.originalWidth > 0 ? static_cast<float>(r.originalWidth) : storedW;
  const float origH = r.originalHeight > 0 ? static_cast<float>(r.originalHeight) : storedH;
  // Units per untrimmed pixel. With width 200, original width 100, scaleX 1, offsetX 10 and stored
  // width 50, sx is 2, left is -100 + 20 = -80 and right is 20.
  const float sx = origW > 0.0f ? width / origW * scaleX : 0.0f;
  const float sy = origH > 0.0f ? height / origH * scaleY : 0.0f;
  const float left = -width / 2.0f * scaleX + r.offsetX * sx;
  const float bottom = -height / 2.0f * scaleY + r.offsetY * sy;
  const float right = left + storedW * sx;
  const float top = bottom + storedH * sy;
  const float radians = rotation * 3.14159265f / 180.0f;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  const float pts[4][2] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
  for (int i = 0; i < 4; ++i) {
    offset[i * 2] = pts[i][0] * c - pts[i][1] * s + x;
    offset[i * 2 + 1] = pts[i][0] * s + pts[i][1] * c + y;
  }
}

std::shared_ptr<Attachment> MeshAttachment::Copy() const {
  if (parent_) return NewLinkedMesh();
  return std::make_shared<MeshAttachment>(*this);
}

std::shared_ptr<MeshAttachment> MeshAttachment::NewLinkedMesh() const {
  auto mesh = std::make_shared<MeshAttachment>(name());
  mesh->path = path;
  mesh->color = color;
  mesh->width = width;
  mesh->height = height;
  mesh->geometry_ = geometry_;
  // A mesh without a parent is not linked to itself but to a copy made here, so later changes to
  // this object do not reach the parent. An existing parent is passed on, which keeps links one
  // level deep.
  mesh->parent_ = parent_ ? parent_ : std::shared_ptr<const MeshAttachment>(std::make_shared<MeshAttachment>(*this));
  mesh->region_ = region_;
  mesh->uvs = uvs;
  return mesh;
}

void MeshAttachment::SetRegion(std::shared_ptr<AtlasRegion> region) {
  region_ = std::move(region);
  UpdateUVs();
}

void MeshAttachment::UpdateUVs() {
  const auto& source = geometry_->regionUVs;
  // Without a region the UVs stay zero. SetGeometry does not refresh them, so this has to run
  // again after it.
  uvs.assign(source.size(), 0.0f);
  if (!region_) return;
  const AtlasRegion& r = *region_;
  const float storedW = static_cast<float>(r.width);
  const float storedH = static_cast<float>(r.height);
  const float origW = r.originalWidth > 0 ? static_cast<float>(r.originalWidth) : storedW;
  const float origH = r.originalHeight > 0 ? static_cast<float>(r.originalHeight) : storedH;
  // With original width 100, stored width 80 and offsetX 10, a source coordinate of 0.5 gives (50
  // - 10) / 80 = 0.5, and 0.1 gives 0, the stored left edge.
  for (std::size_t i = 0; i + 1 < source.size(); i += 2) {
    // From the untrimmed picture into the stored rectangle.
    const float s = storedW > 0.0f ? (source[i] * origW - r.offsetX) / storedW : 0.0f;
    const float t = storedH > 0.0f ? (source[i + 1] * origH - r.offsetY) / storedH : 0.0f;
    RegionUV(r, s, t, uvs[i], uvs[i + 1]);
  }
}

}  // namespace platform::skeleton
