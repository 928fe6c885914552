// Attachments of the skeletal runtime stand-in: what a slot shows. Region and
// mesh attachments draw a region (their renderer object); a point attachment
// only marks a place. Copy() gives a new attachment of the same kind; a mesh
// copy of a linked mesh is linked to the same parent. Held by std::shared_ptr;
// main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineMath.h"
#include "platform/skeleton/Atlas.h"

namespace platform::skeleton {

class Attachment {
 public:
  explicit Attachment(std::string name) : name_(std::move(name)) {}
  virtual ~Attachment() = default;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  virtual std::shared_ptr<Attachment> Copy() const = 0;
  // The region drawn; null for an attachment that draws nothing.
  virtual std::shared_ptr<AtlasRegion> rendererObject() const { return nullptr; }

 private:
  std::string name_;
};

class RegionAttachment final : public Attachment {
 public:
  using Attachment::Attachment;
  std::shared_ptr<Attachment> Copy() const override { return std::make_shared<RegionAttachment>(*this); }
  std::shared_ptr<AtlasRegion> rendererObject() const override { return region_; }

  const std::shared_ptr<AtlasRegion>& region() const { return region_; }
  // Takes the region and recomputes offsets and UVs.
  void SetRegion(std::shared_ptr<AtlasRegion> region);
  // The four corners in the attachment's space from size, scale, rotation,
  // position and the region's trimming.
  void UpdateOffset();

  float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
  float width = 0.0f, height = 0.0f;
  std::string path;
  engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
  // Bottom-left, top-left, top-right, bottom-right, as x, y pairs.
  std::array<float, 8> offset{};
  std::array<float, 8> uvs{};

 private:
  std::shared_ptr<AtlasRegion> region_;
};

class MeshAttachment final : public Attachment {
 public:
  using Attachment::Attachment;
  // A copy of a linked mesh is linked to the same parent; else the geometry is copied.
  std::shared_ptr<Attachment> Copy() const override;
  std::shared_ptr<AtlasRegion> rendererObject() const override { return region_; }

  // A mesh sharing this one's geometry (or its parent's), with its own region and UVs.
  std::shared_ptr<MeshAttachment> NewLinkedMesh() const;

  const std::shared_ptr<AtlasRegion>& region() const { return region_; }
  void SetRegion(std::shared_ptr<AtlasRegion> region);
  // UVs of every vertex from its 0..1 coordinate in the untrimmed picture,
  // through the region's trimming and its rotation (0, 90, 180 or 270).
  void UpdateUVs();

  struct Geometry {
    std::vector<float> regionUVs;
    std::vector<float> vertices;
    std::vector<int> triangles;
    int hullLength = 0;
  };
  const Geometry& geometry() const { return *geometry_; }
  void SetGeometry(Geometry geometry) { geometry_ = std::make_shared<const Geometry>(std::move(geometry)); }
  const std::shared_ptr<const MeshAttachment>& parentMesh() const { return parent_; }

  float width = 0.0f, height = 0.0f;
  std::string path;
  engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<float> uvs;

 private:
  std::shared_ptr<AtlasRegion> region_;
  std::shared_ptr<const Geometry> geometry_ = std::make_shared<const Geometry>();
  std::shared_ptr<const MeshAttachment> parent_;
};

class PointAttachment final : public Attachment {
 public:
  using Attachment::Attachment;
  std::shared_ptr<Attachment> Copy() const override { return std::make_shared<PointAttachment>(*this); }
  float x = 0.0f, y = 0.0f, rotation = 0.0f;
};

}  // namespace platform::skeleton
