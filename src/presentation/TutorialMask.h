// A full-screen darkening image with a rectangular hole around a highlighted
// widget (or a given rectangle): its material reads the hole from "_Rect" as
// fractions of the mask, and pointer events pass only inside the hole unless
// the mask takes them all. A component on the mask's object, placed by the
// scripts; main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/RectTransform.h"

namespace view {

class TutorialMask : public platform::engine::Component, public platform::gui::ICanvasRaycastFilter {
 public:
  static constexpr const char* kRectProperty = "_Rect";

  bool MaskEvent = false;

  void SetMask(platform::gui::RectTransform* target, platform::engine::Vector2 position, platform::engine::Vector2 scale);
  void SetMask(platform::engine::Vector2 position, platform::engine::Vector2 size);
  void Reset();
  bool IsRaycastLocationValid(platform::engine::Vector2 screenPoint,
                              const platform::engine::Camera* eventCamera) const override;

  // The hole the material was last given.
  platform::engine::Vector4 rect() const;

  std::string TypeName() const override { return "TutorialMask"; }

 protected:
  void Awake() override;

 private:
  void Write(platform::engine::Vector4 value);
  platform::engine::Vector2 OwnSize() const;

  platform::engine::ObjectRef<platform::gui::Image> m_image;
  platform::engine::ObjectRef<platform::gui::RectTransform> m_event_area;
  platform::engine::Rect m_rect_area;
};

}  // namespace view
