// What draws an object: a renderer's place in the draw order (its sorting
// layer, then its order within the layer) and, for a sprite renderer, the
// sprite it shows. Nothing is drawn here; the values are what the draw order
// and the scene dumps read. Owned by its object; main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/MaterialPropertyBlock.h"
#include "platform/engine/Sprite.h"

namespace platform::engine {

// How a renderer meets the sprite masks: drawn regardless, only inside them or
// only outside them.
enum class SpriteMaskInteraction : int { None = 0, VisibleInsideMask = 1, VisibleOutsideMask = 2 };

class Renderer : public Component {
 public:
  int sortingOrder = 0;
  SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
  std::string sortingLayerName = "Default";
  // The material the renderer shares with its template and other copies.
  std::shared_ptr<Material> sharedMaterial;
  // The renderer's own material: a copy of the shared one made on first use
  // (a fresh default one without it), so that changes reach this object only.
  Material* material();
  // The renderer's materials become exactly this one, as its own (null: none).
  void SetMaterials(std::shared_ptr<Material> only) {
    sharedMaterial = only;
    ownMaterial_ = std::move(only);
  }

  // Keeps a copy of the block; an empty block takes the overrides away.
  void SetPropertyBlock(const MaterialPropertyBlock& block) { propertyBlock_ = block; }
  // Copies the renderer's overrides into `out` (emptied first).
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = propertyBlock_; }
  bool HasPropertyBlock() const { return !propertyBlock_.isEmpty(); }

  std::string ReportState() const override;
  std::string TypeName() const override { return "Renderer"; }

 private:
  std::shared_ptr<Material> ownMaterial_;
  MaterialPropertyBlock propertyBlock_;
};

class SpriteRenderer : public Renderer {
 public:
  // Simple draws the sprite at its own size; sliced and tiled fill `size`.
  enum class DrawMode : int { Simple = 0, Sliced = 1, Tiled = 2 };

  std::shared_ptr<Sprite> sprite;
  DrawMode drawMode = DrawMode::Simple;
  // World units; read while the draw mode is not simple.
  Vector2 size{1.0f, 1.0f};
  // The drawn size in world units: `size` when sliced or tiled, else the
  // sprite's own (zero without one).
  Vector2 drawnSize() const;

  // The sprite's box in the world: its pixels over its pixels per unit,
  // scaled by the object's world scale and placed by its pivot; zero size
  // without a sprite.
  Bounds bounds() const;

  std::string ReportState() const override;
  std::string TypeName() const override { return "SpriteRenderer"; }
};

// Cuts the renderers that interact with masks by its sprite's shape; it draws
// nothing itself. Enabled or not is what decides whether it cuts.
class SpriteMask : public Renderer {
 public:
  std::shared_ptr<Sprite> sprite;

  std::string ReportState() const override;
  std::string TypeName() const override { return "SpriteMask"; }
};

}  // namespace platform::engine
