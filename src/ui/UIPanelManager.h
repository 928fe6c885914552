// The scripts' screen layers: one full-screen node per layer name under the
// manager's object, each with its own canvas sorted above or below the
// others, made when a panel is first added to the layer (or registered as
// it stands). The layers are process-wide and outlive scenes with the
// manager; a new manager starts with none. Main thread only.
#pragma once

#include <map>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace ui {

class UIPanelManager final : public platform::engine::Component {
 public:
  static constexpr const char* kLogTag = "UIPanelManager";
  // How far a layer is inset on a phone longer than 16:9.
  static constexpr float kFullScreenInset = 80.0f;

  // Layer name (exact) -> its node. A node may have been destroyed since.
  static inline std::map<std::string, platform::engine::ObjectRef<platform::engine::GameObject>, std::less<>>
      layersNode;

  // An existing layer keeps the sorting it was made with.
  void AddPanelToLayer(const std::string& layer, int sortingOrder, const std::string& strSortLayer,
                       platform::engine::GameObject* panel);
  platform::engine::GameObject* CreatePanelLayer(const std::string& layer, int sortingOrder,
                                                 const std::string& strSortingLayerName);
  // Registers the object as it stands; a name already registered raises
  // std::runtime_error and keeps its node.
  void BindCustomLayer(const std::string& layer, platform::engine::GameObject* obj);
  // On a screen longer than 16:9 (aspect value below 56 and not 75), insets
  // the node from the top in portrait and from the left and bottom in
  // landscape.
  void FixFullScreenPhone(platform::engine::GameObject* layerNode);
  static bool FixFullScreenPhoneApplies(int width, int height);

 protected:
  void Awake() override;
  void OnDestroy() override { layersNode.clear(); }
};

}  // namespace ui
