/*
 * Runs a one-button message box through static calls that share a weak reference to the box, one
 * to its panel, and a single callback. Show stores the callback, has Find locate the box, then
 * fills in the texts; a click on the button runs whatever callback is stored at that moment.
 * ShowFreeMemoryBox builds on Show with a callback that quits the application.
 */
#include "ui/UIMessageBox.h"

#include <cmath>

#include "framework/text/Format.h"
#include "net/PlatformUtil.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Transform.h"
#include "ui/UIHelper.h"

namespace ui {

using platform::engine::GameObject;

bool UIMessageBox::Find() {
  // Both references must still be live; if either object is gone, both are looked up again from
  // the root canvas.
  if (s_MessageBox && s_PanelObj) return true;
  GameObject* root = VT::UIHelper::GetRootCanvasObject();
  platform::engine::Transform* box = root ? root->transform().Find(kObjectName) : nullptr;
  if (!box) return false;
  platform::engine::Transform* panel = box->Find(kPanelName);
  s_PanelObj = panel ? panel->gameObject() : nullptr;
  s_MessageBox = box->gameObject()->GetComponent<UIMessageBox>();
  return s_MessageBox && s_PanelObj;
}

void UIMessageBox::Show(const std::string& message, const std::string& btn_text, std::function<void()> action) {
  s_callback = std::move(action);
  if (!Find()) return;
  s_PanelObj.Get()->SetActive(true);
  UIMessageBox* box = s_MessageBox.Get();
  if (auto* text = box->Message.Get()) text->SetText(message);
  if (auto* text = box->BtnText.Get()) {
    text->SetText(btn_text.empty() ? VT::UIHelper::GetDefaultConfigLanString(kConfirmLabel, kConfirmDefault)
                                   : btn_text);
  }
}

void UIMessageBox::Close() { SetActive(false); }

void UIMessageBox::SetActive(bool active) {
  if (GameObject* panel = s_PanelObj.Get()) panel->SetActive(active);
}

// Start runs once per box: the button hears the box once however often it shows.
void UIMessageBox::Start() {
  platform::engine::ObjectRef<UIMessageBox> self(this);
  if (auto* button = Confirm.Get()) {
    // Captures a weak reference instead of `this`, so a click arriving after the box is destroyed
    // does nothing.
    button->onClick.AddListener([self] {
      if (UIMessageBox* box = self.Get()) box->OnClick();
    }, this);
  }
  if (auto* text = BtnText.Get()) text->SetText(VT::UIHelper::GetDefaultConfigLanString(kConfirmLabel, kConfirmDefault));
}

// The box stays open: closing it is the callback's business.
void UIMessageBox::OnClick() {
  if (s_callback) s_callback();
}

bool UIMessageBox::ShowFreeMemoryBox() {
  platform::engine::Debug::Log("begin ShowFreeMemoryBox...");
  const std::int32_t required = VT::UIHelper::GetDefaultConfigInt(kRequireFreeMemoryKey, kRequireFreeMemoryDefault);
  const float free = net::PlatformUtil::GetFreeMemorySize();
  bool shown = false;
  // Strictly below: free storage equal to the requirement passes.
  if (free < static_cast<float>(required)) {
    const std::string label = VT::UIHelper::GetDefaultConfigLanString(kRequireFreeMemoryLabel, "");
    std::string message;
    try {
      message = fw::Format(label, GetUnit(free), GetUnit(static_cast<float>(required)));
    } catch (const fw::FormatError&) {
      // A label whose placeholders cannot be formatted is shown as it stands, so a bad text does
      // not stop the box.
      message = label;
    }
    Show(message, "", [] { VT::UIHelper::AppExit(); });
    shown = true;
  }
  platform::engine::Debug::LogWarning(fw::Format("Require Memeory {0} mb!FreeMemory Size is {1} mb.", required, free));
  return shown;
}

std::string UIMessageBox::GetUnit(float value) {
  // 1536 gives 1.5 and so "1.5G"; 1023.9 stays below one whole unit and is floored to "1023M".
  if (std::floor(value / 1024.0f) >= 1.0f) return fw::Format("{0:F1}G", value / 1024.0f);
  return fw::Format("{0}M", static_cast<long long>(std::floor(value)));
}

}  // namespace ui
