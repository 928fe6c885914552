/*
 * Fills one reusable box for each prompt and shows it. Show stores the texts and actions, looks up
 * widgets still unset, rewires the buttons and activates the box last, when its contents are in
 * place; Close merely hides it.
 */
#include "resources/UIUpdateMessage.h"

#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Widgets.h"

namespace res {
namespace {

template <class T>
T* Below(platform::engine::Component& owner, std::string_view path) {
  platform::engine::Transform* found = owner.transform().Find(path);
  return found ? found->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

// Looks up just the references that are empty, so widgets set beforehand win. The paths must match
// the object names exactly, spelling included; a widget not found stays null and Show passes over
// it.
void UIUpdateMessage::FindWidgets() {
  if (!m_title.Get()) m_title = Below<platform::gui::Text>(*this, "Tips/txtTitle");
  if (!m_content.Get()) m_content = Below<platform::gui::Text>(*this, "Tips/Item/txtContent");
  if (!m_buttonCancel.Get()) m_buttonCancel = Below<platform::gui::Button>(*this, "Tips/Button/btnCanel");
  if (!m_buttonOk.Get()) m_buttonOk = Below<platform::gui::Button>(*this, "Tips/Button/btnOK");
}

void UIUpdateMessage::Show(std::string strTilte, std::string strContent, bool bShowCancel, Action onOk,
                           Action onCancel) {
  m_strTitleText = std::move(strTilte);
  m_strContentText = std::move(strContent);
  m_onOk = std::move(onOk);
  m_onCancel = std::move(onCancel);
  FindWidgets();
  // The listeners read the current prompt's actions, so a prompt shown from
  // inside an action replaces the one that ran.
  if (auto* ok = m_buttonOk.Get()) {
    ok->onClick.RemoveAllListeners();
    if (m_onOk) ok->onClick.AddListener([this] {
      // Runs a copy, because the action may call Show, which assigns m_onOk while the function is
      // still executing.
      if (Action action = m_onOk) action(*this);
    });
  }
  if (auto* cancel = m_buttonCancel.Get()) {
    cancel->onClick.RemoveAllListeners();
    if (m_onCancel) cancel->onClick.AddListener([this] {
      if (Action action = m_onCancel) action(*this);
    });
    // Visibility follows bShowCancel alone; a visible button without an action does nothing here
    // when clicked.
    cancel->gameObject()->SetActive(bShowCancel);
  }
  if (auto* title = m_title.Get()) title->SetText(m_strTitleText);
  if (auto* content = m_content.Get()) content->SetText(m_strContentText);
  gameObject()->SetActive(true);
}

void UIUpdateMessage::Close() { gameObject()->SetActive(false); }

}  // namespace res
