// The small message box of the update scenes: a title, a content text and the
// OK and Cancel buttons, used for every prompt of the update flow. One prompt
// at a time: a new Show replaces texts and actions. The buttons never close
// the box by themselves; the actions do. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform::gui {
class Button;
class Text;
}  // namespace platform::gui

namespace res {

class UIUpdateMessage : public platform::engine::Component {
 public:
  using Action = std::function<void(UIUpdateMessage&)>;

  // Found below the box at the first Show unless already set.
  platform::engine::ObjectRef<platform::gui::Text> m_title;
  platform::engine::ObjectRef<platform::gui::Text> m_content;
  platform::engine::ObjectRef<platform::gui::Button> m_buttonCancel;
  platform::engine::ObjectRef<platform::gui::Button> m_buttonOk;
  std::string m_strTitleText;
  std::string m_strContentText;
  Action m_onOk;
  Action m_onCancel;

  void Show(std::string strTilte, std::string strContent, bool bShowCancel, Action onOk, Action onCancel = {});
  void Close();

 private:
  void FindWidgets();
};

}  // namespace res
