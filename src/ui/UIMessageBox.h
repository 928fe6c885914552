// The start-up message box "UIMessageBox" under the root canvas: a message
// with one confirm button whose callback the caller gives, and the
// free-storage gate shown when the first-run files do not fit. The box is
// found on the first show and held weakly (found again once gone); the
// callback stays until the next show. Engine component; main thread.
#pragma once

#include <functional>
#include <string>

#include "framework/data/TypeKey.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Widgets.h"

namespace ui {

class UIMessageBox : public platform::engine::Component {
 public:
  static constexpr const char* kObjectName = "UIMessageBox";
  static constexpr const char* kPanelName = "Panel";
  static constexpr const char* kRequireFreeMemoryKey = "RequireFreeMemory";
  static constexpr int kRequireFreeMemoryDefault = 1048576;  // megabytes
  static constexpr const char* kRequireFreeMemoryLabel = "Label_RequireFreeMemory";
  static constexpr const char* kConfirmLabel = "Label_Confirm";
  static constexpr const char* kConfirmDefault = "确定";

  platform::engine::ObjectRef<platform::gui::Text> Message;
  platform::engine::ObjectRef<platform::gui::Button> Confirm;
  platform::engine::ObjectRef<platform::gui::Text> BtnText;

  // Keeps `action` as the callback even while the box is not there.
  static void Show(const std::string& message, const std::string& btn_text, std::function<void()> action);
  static void Close();
  static void SetActive(bool active);
  // Shows the box, whose only way on is quitting, when the free storage is
  // below "RequireFreeMemory"; answers whether it did.
  static bool ShowFreeMemoryBox();
  // Megabytes as "1.5G" from 1024 on, else as whole "700M".
  static std::string GetUnit(float value);

  static bool hasCallback() { return static_cast<bool>(s_callback); }

 protected:
  void Start() override;

 private:
  void OnClick();
  static bool Find();

  static inline platform::engine::ObjectRef<UIMessageBox> s_MessageBox;
  static inline platform::engine::ObjectRef<platform::engine::GameObject> s_PanelObj;
  static inline std::function<void()> s_callback;
};

}  // namespace ui

FW_TYPE_KEY(ui::UIMessageBox, "UIMessageBox");
