// A graphic raycaster that reports only the front-most graphic of its canvas
// under the pointer: one result per canvas and pointer event. Its event
// camera is taken once from the stand-in's raycaster and kept while it
// lives. Engine component on a canvas; main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/data/TypeKey.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/RectHitFilter.h"

namespace ui {

class UIGraphicRaycaster : public platform::gui::GraphicRaycaster {
 public:
  platform::engine::ObjectRef<platform::engine::Camera> targetCamera;

  void Raycast(const platform::gui::PointerEventData& eventData,
               std::vector<platform::gui::RaycastResult>& results) override;
  platform::engine::Camera* eventCamera() const override;

 private:
  platform::gui::Graphic* FrontGraphic(platform::gui::Canvas& canvas, platform::engine::Vector2 point,
                                       const platform::engine::Camera* camera);

  // Each of the canvas's graphics' rect, at the graphic's index, for turning
  // points away cheaply.
  void SyncPlaced(const platform::gui::Canvas& canvas, const std::vector<platform::gui::Graphic*>& graphics);
  const platform::gui::Canvas* m_PlacedCanvas = nullptr;
  std::uint64_t m_PlacedComponentsEpoch = ~std::uint64_t{0};
  std::uint64_t m_PlacedHierarchyEpoch = ~std::uint64_t{0};
  platform::gui::RectHitFilter m_Filter;

  // The canvas looked up once and kept while it lives.
  mutable platform::engine::ObjectRef<platform::gui::Canvas> m_Canvas;
  // The hit of the last raycast, kept so that a warm raycast allocates nothing.
  std::vector<platform::gui::Graphic*> m_RaycastResults;
};

}  // namespace ui

FW_TYPE_KEY(ui::UIGraphicRaycaster, "UIGraphicRaycaster");
