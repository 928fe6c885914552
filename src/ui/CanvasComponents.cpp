/*
 * Most of the work here happens once, on waking: binding a layer, keeping an object across scenes
 * or writing the version. The colour and text box components instead cache their references first
 * and then act in every Update, doing nothing while the needed reference is empty. The text box
 * spreads its work over two frames, with strText and bRefrashUI carrying the state between them.
 */
#include "ui/CanvasComponents.h"

#include <exception>

#include "framework/text/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Transform.h"
#include "platform/gui/Canvas.h"
#include "ui/UIHelper.h"
#include "ui/UIPanelManager.h"

namespace ui {

using platform::engine::GameObject;

void CustomLayer::Awake() {
  GameObject* root = VT::UIHelper::GetRootCanvasObject();
  auto* manager = root ? root->GetComponent<UIPanelManager>() : nullptr;
  // All three are needed; without any one of them the layer is silently left unbound.
  if (!manager || LayerName.empty() || !layerObj) return;
  try {
    manager->BindCustomLayer(LayerName, layerObj.Get());
  } catch (const std::exception& error) {
    // A name bound twice keeps its first node; the frame goes on.
    if (auto* log = fw::Log::Error()) log->Put("CustomLayer {0}: {1}", LayerName, error.what());
  }
}

void DontDestroy::Awake() { platform::engine::Object::KeepOnLoad(gameObject()); }

void DontDestroyUnique::Awake() {
  GameObject* self = gameObject();
  const std::string name = self->name();
  // Renamed while looking, so that the search cannot find this object itself.
  self->SetName(kTempName);
  // A hit means another object already holds the name, so this one is neither kept nor allowed to
  // activate its list.
  if (!GameObject::Find(name)) {
    platform::engine::Object::KeepOnLoad(self);
    for (const auto& held : Actives) {
      if (GameObject* object = held.Get()) object->SetActive(true);
    }
  }
  // The name is restored on both paths, since later copies search for it.
  self->SetName(name);
}

void VersionText::Awake() {
  if (auto* label = GetComponent<platform::gui::Text>()) label->SetText("v" + platform::engine::Application::version());
}

void ColorUpdate::Start() { m_Graphic = GetComponent<platform::gui::Graphic>(); }

void ColorUpdate::Update() {
  platform::gui::Graphic* graphic = m_Graphic.Get();
  if (!graphic) return;
  // Set on the renderer each frame; the graphic's own colour is left alone.
  if (auto* renderer = graphic->canvasRenderer()) renderer->SetColor(m_Color);
}

void AutoVerticalCenterWithParent::Awake() {
  strText.reset();
  text = GetComponent<platform::gui::Text>();
  GameObject* parent = gameObject()->parent();
  if (auto* parentRect = parent ? parent->GetComponent<platform::gui::RectTransform>() : nullptr) {
    // Measured once on waking; Update compares against this stored height.
    fParentHeight = parentRect->rect().height;
  }
  scrollRect = parent ? parent->GetComponent<platform::gui::ScrollRect>() : nullptr;
  rt = GetComponent<platform::gui::RectTransform>();
}

void AutoVerticalCenterWithParent::Update() {
  platform::gui::Text* label = text.Get();
  const std::string current = label ? label->text() : std::string();
  if (!strText || *strText != current) {
    // The layout settles in this frame; the height is read in the next.
    strText = current;
    bRefrashUI = true;
    return;
  }
  if (!bRefrashUI) return;
  bRefrashUI = false;
  GameObject* parent = gameObject()->parent();
  if (!scrollRect && parent) scrollRect = parent->GetComponent<platform::gui::ScrollRect>();
  platform::gui::RectTransform* rect = rt.Get();
  if (!rect) return;
  const float h = rect->rect().height;
  platform::gui::ScrollRect* scroll = scrollRect.Get();
  // For a parent of 200 the limit is 190: a text 300 high is placed at (200 - 300) / 2 = -50 and
  // can scroll, while one of 150 only has scrolling turned off.
  if (h > fParentHeight - 10.0f) {
    rect->SetAnchoredPosition({0.0f, (fParentHeight - h) / 2.0f});
    if (scroll) {
      scroll->SetEnabled(true);
      // 1 is the top, so a new long text starts at its first line.
      scroll->SetVerticalNormalizedPosition(1.0f);
    }
  } else if (scroll) {
    scroll->SetEnabled(false);
  }
}

}  // namespace ui
