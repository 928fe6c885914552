// Canvases and their companions. A root canvas (no canvas above it) places
// its own rectangle: overlay, the screen in pixels (world = screen pixels);
// camera, a plane `planeDistance` in front of its camera fitted to the view;
// world, where its transform says. A nested canvas sorts with its root unless
// it overrides sorting. CanvasScaler sets the root's scale factor,
// GraphicRaycaster finds the graphics of its canvas under a screen point,
// CanvasGroup fades and blocks a subtree, CanvasRenderer keeps a graphic's
// alpha. Components on their objects; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"
#include "platform/gui/Assets.h"
#include "platform/gui/RectHitFilter.h"

namespace platform::gui {

using engine::Vector2;
using engine::Vector3;

class Graphic;
class RectTransform;
struct PointerEventData;
struct RaycastResult;

enum class RenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// The sorting layers by name, in drawing order ("Default" first, value 0).
class SortingLayer {
 public:
  // Replaces the project's layers; "Default" is always there.
  static void Define(std::vector<std::string> names);
  // -1 for an unknown name.
  static int NameToValue(std::string_view name);
  static std::string ValueToName(int value);
};

class Canvas : public engine::Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  engine::ObjectRef<engine::Camera> worldCamera;
  float planeDistance = 100.0f;
  int sortingOrder = 0;
  bool overrideSorting = false;
  // 1 by default; a CanvasScaler sets it on a root canvas.
  float scaleFactor = 1.0f;

  const std::string& sortingLayerName() const { return sortingLayerName_; }
  // An unknown name is logged and changes nothing.
  void SetSortingLayerName(const std::string& name);
  int sortingLayerValue() const { return SortingLayer::NameToValue(sortingLayerName_); }

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The canvas whose sorting this one's graphics use: itself when root or
  // overriding, else the one above it that is.
  const Canvas* sortingCanvas() const;
  // The camera that sees the canvas on screen: none for an overlay root.
  engine::Camera* eventCamera() const;

  // Places a root canvas's rectangle for the current screen and camera.
  void UpdateRootPlacement();
  // Every root canvas placed, then dirty layouts and meshes rebuilt.
  static void ForceUpdateCanvases();

  // The nearest active canvas on the object or above it.
  static Canvas* Of(const engine::GameObject* object);

  // The active, enabled graphics this canvas draws (those whose nearest
  // canvas it is), in drawing order, each graphic's depth its place in it.
  // Kept between calls while the hierarchy and the components stand; valid
  // until either changes.
  const std::vector<Graphic*>& graphics();

  std::string ReportState() const override;

 protected:
  void OnEnable() override;
  // A camera canvas follows its camera: the camera a file names is found
  // only once the file's tree is made, and scripts hand canvases cameras.
  void LateUpdate() override;

 private:
  // What the last placement fitted: another camera, view or scale re-places.
  struct Placed {
    int camera = 0;
    bool orthographic = false;
    float size = 0.0f, fieldOfView = 0.0f, planeDistance = 0.0f, scaleFactor = 0.0f;
    int width = 0, height = 0;
    bool operator==(const Placed&) const = default;
  };
  Placed PlacementKey() const;
  Placed placed_;
  std::string sortingLayerName_ = "Default";
  std::vector<Graphic*> graphics_;
  std::uint64_t graphicsComponentsEpoch_ = ~std::uint64_t{0};
  std::uint64_t graphicsHierarchyEpoch_ = ~std::uint64_t{0};
};

class CanvasScaler : public engine::Component {
 public:
  enum class ScaleMode : int { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
  enum class ScreenMatchMode : int { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;
  Vector2 referenceResolution{800.0f, 600.0f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;
  float referencePixelsPerUnit = 100.0f;

  // Constant: scaleFactor; with the screen's size: 2^lerp(log2(w / refW),
  // log2(h / refH), match) (Expand: the smaller of the two ratios, Shrink: the
  // larger). Physical sizes fall back to constant: no screen has a density here.
  static float ScaleFor(const CanvasScaler& scaler, Vector2 screen);
  // Sets its canvas's scale factor for the current screen and places it.
  void Handle();

  std::string ReportState() const override;

 protected:
  void OnEnable() override { Handle(); }
  void Update() override { Handle(); }
};

class CanvasGroup : public engine::Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  std::string ReportState() const override;
};

class CanvasRenderer : public engine::Component {
 public:
  float GetAlpha() const { return alpha_; }
  void SetAlpha(float alpha) { alpha_ = alpha; }
  const engine::Color& GetColor() const { return color_; }
  void SetColor(engine::Color color) { color_ = color; }
  // A culled renderer draws nothing and takes no raycasts.
  bool cull = false;
  // Drawn after the renderer's children: a mask's un-mask material.
  std::shared_ptr<Material> popMaterial;

 private:
  float alpha_ = 1.0f;
  engine::Color color_ = engine::Color::white();
};

class GraphicRaycaster : public engine::Component {
 public:
  bool ignoreReversedGraphics = true;

  // The graphics of this raycaster's canvas under the event's screen point
  // that take raycasts, pass every mask and canvas group above them, in
  // front first (depth, highest first).
  virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results);
  Canvas* canvas() const;
  virtual engine::Camera* eventCamera() const;

  // The enabled raycasters, in the order they were enabled.
  static const std::vector<engine::ObjectRef<GraphicRaycaster>>& active();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Kept between calls, so that a warm raycast allocates nothing, and walked
  // again only when the hierarchy or the components changed.
  struct Candidate {
    Graphic* graphic;
    Canvas* under;  // the graphic's nearest enabled canvas
    int depth;
    // No raycast filter or canvas group on the object itself.
    bool plain;
  };
  std::vector<Graphic*> graphics_;
  std::vector<Candidate> candidates_;
  // Each candidate's rect, at the candidate's index.
  RectHitFilter filter_;
  std::uint64_t componentsEpoch_ = ~std::uint64_t{0};
  std::uint64_t hierarchyEpoch_ = ~std::uint64_t{0};
  void CollectCandidates();
};

}  // namespace platform::gui
