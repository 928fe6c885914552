/*
 * Keeps named UI layers as child objects of one manager and hangs panels on them. Adding a panel
 * finds or builds the layer's node, moves the panel under it and gives it the node's engine layer,
 * while its anchored position survives the move. The nodes are held by name in a static map shared
 * by the whole process, which both layer creation and custom binding fill. A separate step insets
 * a node on long phone screens.
 */
#include "ui/UIPanelManager.h"

#include <stdexcept>

#include "framework/text/Log.h"
#include "platform/engine/Camera.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/RectTransform.h"
#include "ui/UIExtend.h"
#include "ui/UIHelper.h"

namespace ui {

using platform::engine::GameObject;
using platform::gui::Canvas;
using platform::gui::RectTransform;

void UIPanelManager::Awake() { platform::engine::Object::KeepOnLoad(gameObject()); }

void UIPanelManager::AddPanelToLayer(const std::string& layer, int sortingOrder, const std::string& strSortLayer,
                                     GameObject* panel) {
  // Tested before the layer is looked up, so a refused panel leaves no empty layer behind.
  if (VT::UIHelper::IsNull(panel)) {
    if (auto* log = fw::Log::ErrorByTag()) log->Put(kLogTag, "the panel can not be added to layer {0}: no panel", layer);
    return;
  }
  GameObject* node = CreatePanelLayer(layer, sortingOrder, strSortLayer);
  auto* rect = panel->GetComponent<RectTransform>();
  // Read before the move, because reparenting and zeroing the local position below can shift it;
  // the last step puts it back.
  const platform::engine::Vector2 anchored = rect ? rect->anchoredPosition() : platform::engine::Vector2{};
  UIExtend::AddChild(&node->transform(), &panel->transform(), UIExtend::TransformAlignment::None);
  VT::UIHelper::SetLayerIndex(panel, node->layer(), true);
  panel->transform().localRotation = {};
  panel->transform().localPosition = {};
  if (rect) rect->SetAnchoredPosition(anchored);
}

GameObject* UIPanelManager::CreatePanelLayer(const std::string& layer, int sortingOrder,
                                             const std::string& strSortingLayerName) {
  auto found = layersNode.find(layer);
  if (found != layersNode.end()) {
    // An entry whose node has been destroyed falls through to a new node, which then replaces it
    // under the same name.
    if (GameObject* node = found->second.Get()) return node;
  }
  GameObject* node = GameObject::Create(layer);
  node->AddComponent<RectTransform>();
  auto* canvas = node->AddComponent<Canvas>();
  node->AddComponent<platform::gui::GraphicRaycaster>();
  layersNode[layer] = node;
  UIExtend::AddChild(&transform(), &node->transform(), UIExtend::TransformAlignment::StrechStrech);
  canvas->overrideSorting = true;
  if (!strSortingLayerName.empty()) canvas->SetSortingLayerName(strSortingLayerName);
  canvas->sortingOrder = sortingOrder;
  node->transform().localPosition = {};
  VT::UIHelper::SetLayer(node, "UI", true);
  return node;
}

void UIPanelManager::BindCustomLayer(const std::string& layer, GameObject* obj) {
  if (!obj) return;
  if (layersNode.contains(layer)) throw std::runtime_error("UIPanelManager: the layer " + layer + " is registered already");
  layersNode[layer] = obj;
}

bool UIPanelManager::FixFullScreenPhoneApplies(int width, int height) {
  // The short side over the long one, so that both orientations of a screen
  // give the same value; 4:3 tablets (75) are never inset.
  const int aspect = VT::UIHelper::ScreenAspectValue(width, height);
  // 1080 by 2400 and 2400 by 1080 both give 45 and are inset; a value of zero or less is not.
  return aspect > 0 && aspect < 56 && aspect != 75;
}

void UIPanelManager::FixFullScreenPhone(GameObject* layerNode) {
  using platform::engine::Screen;
  using platform::engine::ScreenOrientation;
  if (!FixFullScreenPhoneApplies(Screen::width(), Screen::height()) || VT::UIHelper::IsNull(layerNode)) return;
  auto* rect = layerNode->GetComponent<RectTransform>();
  if (!rect) return;
  switch (Screen::orientation()) {
    case ScreenOrientation::Portrait:
    case ScreenOrientation::PortraitUpsideDown:
      // Both offsets are written outright, so calling again does not add a second inset.
      rect->SetOffsetMax({0, -kFullScreenInset});
      rect->SetOffsetMin({0, 0});
      break;
    case ScreenOrientation::LandscapeLeft:
    case ScreenOrientation::LandscapeRight:
      rect->SetOffsetMax({0, 0});
      rect->SetOffsetMin({-kFullScreenInset, -kFullScreenInset});
      break;
    default:
      break;
  }
}

}  // namespace ui
