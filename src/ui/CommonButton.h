// Client widgets of the game's panels: a selectable that tells a click from a
// long press (held strictly longer than its threshold on unscaled time), hit
// areas shaped by a polygon collider (an invisible one and an image), and a
// hero element that may be clicked or dragged onto another. Callbacks are
// script events; none is raised for a destroyed widget. Components on their
// objects; main thread only.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PolygonCollider2D.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Widgets.h"
#include "ui/ScriptEvent.h"
#include "ui/UIBinder.h"

namespace ui {

class CommonButton : public platform::gui::Selectable,
                     public platform::gui::IPointerClickHandler,
                     public platform::gui::ISubmitHandler {
 public:
  float longPressThresholdTime = 0.3f;
  ScriptEvent<> onClick;
  ScriptEvent<> onLongPress;
  ScriptEvent<> onLongPressCancel;
  float pointerDownTime = 0.0f;
  bool isDown = false;
  bool isLongPressing = false;
  bool isLongPressTriggered = false;

  void RemoveAllListeners();
  void OnPointerDown(platform::gui::PointerEventData& eventData) override;
  void OnPointerUp(platform::gui::PointerEventData& eventData) override;
  void OnPointerClick(platform::gui::PointerEventData& eventData) override;
  void OnSubmit() override;

 protected:
  void Update() override;

 private:
  void Press();
  // Seconds left of the pressed state a submit shows, below 0 when none.
  float submitShownFor_ = -1.0f;
};

using UICommonButtonBinder = UIBinder<CommonButton>;

// The part both polygon hit areas share: the hit point and the collider.
class PolygonHitArea {
 public:
  platform::engine::Vector3 point;
  platform::engine::ObjectRef<platform::engine::PolygonCollider2D> polygonCollider2D;

 protected:
  platform::engine::PolygonCollider2D* Polygon(const platform::engine::Component& self);
  bool Hits(const platform::engine::Component& self, platform::engine::Vector2 screenPoint,
            const platform::engine::Camera* eventCamera);
};

// Draws nothing; only catches input inside its polygon.
class Polygon2D4Raycast : public platform::gui::Graphic, public platform::gui::ICanvasRaycastFilter, public PolygonHitArea {
 public:
  platform::engine::PolygonCollider2D* Polygon2D() { return Polygon(*this); }
  void SetPolygon2D(platform::engine::PolygonCollider2D* collider) { polygonCollider2D = collider; }
  bool IsRaycastLocationValid(platform::engine::Vector2 screenPoint, const platform::engine::Camera* eventCamera) const override;
  void Print() const;

 protected:
  void OnPopulateMesh(platform::gui::VertexHelper& mesh) override { mesh.Clear(); }
};

class Polygon2DImage : public platform::gui::Image, public platform::gui::ICanvasRaycastFilter, public PolygonHitArea {
 public:
  platform::engine::PolygonCollider2D* Polygon2D() { return Polygon(*this); }
  void SetPolygon2D(platform::engine::PolygonCollider2D* collider) { polygonCollider2D = collider; }
  bool IsRaycastLocationValid(platform::engine::Vector2 screenPoint, const platform::engine::Camera* eventCamera) const override;
  void Print() const;
};

class UIHeroDrag : public platform::engine::Component,
                   public platform::gui::IBeginDragHandler,
                   public platform::gui::IDragHandler,
                   public platform::gui::IEndDragHandler,
                   public platform::gui::IPointerClickHandler {
 public:
  ScriptEvent<> OnClick;
  ScriptEvent<> OnStartDrag;
  ScriptEvent<> OnFinishDrag;
  ScriptEvent<platform::engine::GameObject*> OnRaycast;
  platform::engine::Vector2 originAnchoredPosition;
  platform::engine::ObjectRef<platform::gui::RectTransform> rectTransform;
  platform::engine::Vector3 offset;
  bool clickable = true;
  platform::engine::Vector3 tmpStartPosition;
  platform::engine::Vector3 tmpDragPosition;

  void OnBeginDrag(platform::gui::PointerEventData& eventData) override;
  void OnDrag(platform::gui::PointerEventData& eventData) override;
  void OnEndDrag(platform::gui::PointerEventData& eventData) override;
  void OnPointerClick(platform::gui::PointerEventData& eventData) override;

 protected:
  void Awake() override;

 private:
  bool WorldPoint(const platform::gui::PointerEventData& eventData, platform::engine::Vector3& world) const;
};

}  // namespace ui
