// The debug state display of a character, on only with the presentation's
// debugShow: the buff names, shield and anger texts of the CharacterNode
// under the view's attachment node. A companion of the character view.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/gui/Graphic.h"
#include "presentation/CharactorRepresentCom.h"

namespace GameLogic {
struct AddBuffEvent;
struct RemoveBuffEvent;
}

namespace view {

// The texts of a character's attachment asset.
class CharacterNode : public platform::engine::Component {
 public:
  platform::engine::ObjectRef<platform::gui::TextMesh> buffText;
  platform::engine::ObjectRef<platform::gui::TextMesh> shieldText;
  platform::engine::ObjectRef<platform::gui::TextMesh> angerText;
  // Authored; nothing reads it.
  platform::engine::ObjectRef<platform::engine::Component> button;
  std::string TypeName() const override { return "CharacterNode"; }
};

class CharacterStateRepresent : public CharactorRepresentCom {
 public:
  platform::engine::ObjectRef<platform::gui::TextMesh> buffText;
  platform::engine::ObjectRef<platform::gui::TextMesh> shieldText;
  platform::engine::ObjectRef<platform::gui::TextMesh> angerText;
  bool m_showState = false;

  void OnCreated() override;
  void AttachRepresentObj(platform::engine::GameObject* object) override;
  void AddBuffName(const std::string& name);
  void RemoveBuffName(const std::string& name);
  void ShowArmor(float value);
  std::string TypeName() const override { return "CharacterStateRepresent"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnAddBuff(const GameLogic::AddBuffEvent& e);
  void OnRemoveBuff(const GameLogic::RemoveBuffEvent& e);
  bool m_listening = false;
};

}  // namespace view
