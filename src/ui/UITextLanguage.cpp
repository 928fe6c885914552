/*
 * Awake finds the label, gives it the current font, subscribes and then writes the text. A later
 * language event comes back through UpdateText, which changes the text but leaves the font alone.
 */
#include "ui/UITextLanguage.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "ui/LanguageService.h"

namespace ui {

using platform::gui::Text;
using platform::gui::TextMesh;

void UITextLanguage::FindLabel() {
  mText = GetComponent<Text>();
  if (!mText) mTextMesh = GetComponent<TextMesh>();
  if (!mText && !mTextMesh) mText = gameObject()->AddComponent<Text>();
}

void UITextLanguage::Awake() {
  FindLabel();
  if (const std::shared_ptr<Font>& font = LanguageService::Instance().CurrentFont()) {
    if (Text* text = mText.Get()) text->font = font;
    if (TextMesh* mesh = mTextMesh.Get()) mesh->font = font;
  }
  // The event outlives no label: the handler is removed when this goes.
  platform::engine::ObjectRef<UITextLanguage> self = this;
  subscription_ = LanguageService::OnLanguageChangeDelegate.Add([self](const std::string&) {
    if (UITextLanguage* label = self.Get()) label->UpdateText();
  });
  UpdateText();
}

void UITextLanguage::OnDestroy() {
  // Zero stands for no subscription, so a second call removes nothing.
  if (subscription_ != 0) LanguageService::OnLanguageChangeDelegate.Remove(subscription_);
  subscription_ = 0;
}

void UITextLanguage::UpdateText() {
  // Covers a call made before Awake or after the label went; the search may add a text.
  if (!mText && !mTextMesh) FindLabel();
  // An empty key blanks the label without a lookup.
  const std::string shown = mKey.empty() ? std::string() : LanguageService::GetStringByKey(mKey, mKey).value_or(mKey);
  if (Text* text = mText.Get()) text->SetText(shown);
  if (TextMesh* mesh = mTextMesh.Get()) mesh->text = shown;
}

}  // namespace ui
