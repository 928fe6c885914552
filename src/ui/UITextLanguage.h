// A label that shows the text of an authored key in the current language and
// shows it anew on every language change the scripts raise. It writes the
// object's text, or its 3D text mesh when it has no text (adding a text when
// it has neither). A missing text shows the key itself. A component on its
// object, subscribed while it lives; main thread only.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/gui/Graphic.h"

namespace ui {

class UITextLanguage final : public platform::engine::Component {
 public:
  std::string mKey;
  platform::engine::ObjectRef<platform::gui::Text> mText;
  platform::engine::ObjectRef<platform::gui::TextMesh> mTextMesh;

  void UpdateText();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void FindLabel();
  int subscription_ = 0;
};

}  // namespace ui
