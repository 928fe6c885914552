/*
 * Drives one slider and its title from script calls and from boot progress events. Direct values
 * and animated fills both end in the slider, and one tween id tracks the fill so that a new fill
 * or a reset can stop it. The bar that a lookup finds is cached in a static reference until it is
 * destroyed.
 */
#include "ui/UIProgressBar.h"

#include <algorithm>

#include "framework/events/EventManager.h"
#include "framework/events/LuaToCsEventDispatcher.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Tween.h"
#include "ui/UIHelper.h"

namespace ui {

using platform::engine::GameObject;

UIProgressBar* UIProgressBar::Instance() {
  if (instance) return instance.Get();
  GameObject* root = VT::UIHelper::GetRootCanvasObject();
  if (!root) return nullptr;
  UIProgressBar* found = nullptr;
  if (platform::engine::Transform* child = root->transform().Find(kObjectName)) {
    found = child->gameObject()->GetComponent<UIProgressBar>();
  }
  if (!found) found = root->GetComponentInChildren<UIProgressBar>();
  instance = found;
  return found;
}

void UIProgressBar::Init() {
  // Runs on every call, so a repeated Init returns the bar to zero without adding a second
  // listener.
  SetProcess(0.0f);
  if (m_listening) return;
  m_listening = true;
  fw::EventManager::AddListener(fw::LuaToCsEventDispatcher::kLoadingProgressEvent,
                                fw::EventHandler<float, float>(this, &UIProgressBar::OnLoadingProcess));
}

// A bar that goes stops listening: the event would otherwise reach a freed object.
void UIProgressBar::OnDestroy() {
  ClearAnim();
  if (m_listening) {
    m_listening = false;
    fw::EventManager::RemoveListener(fw::LuaToCsEventDispatcher::kLoadingProgressEvent,
                                     fw::EventHandler<float, float>(this, &UIProgressBar::OnLoadingProcess));
  }
  // Only the cached bar clears the cache; another bar going leaves it alone.
  if (instance.Get() == this) instance = nullptr;
}

void UIProgressBar::OnLoadingProcess(float /*weight*/, float percent) { SetProcess(percent); }

void UIProgressBar::SetVisible(bool active) {
  if (gameObject()->activeSelf() != active) gameObject()->SetActive(active);
}

void UIProgressBar::SetTitle(const std::string& content) {
  if (auto* text = title.Get()) text->SetText(content);
}

void UIProgressBar::SetProcess(float value) {
  if (auto* bar = slider.Get()) bar->SetValue(std::clamp(value, 0.0f, 1.0f));
}

void UIProgressBar::FillProcess(float value, float time) {
  platform::gui::Slider* bar = slider.Get();
  if (!bar) return;
  // A new fill starts from the value reached so far: stopped at 0.4 on the way to 0.6, a fill to 1
  // runs from 0.4.
  ClearAnim();
  platform::engine::ObjectRef<platform::gui::Slider> target(bar);
  fillTween = platform::engine::Tween::To(bar, bar->value(), std::clamp(value, 0.0f, 1.0f), time, [target](float v) {
    // The slider may go while the tween runs, so each step asks the reference again.
    if (auto* s = target.Get()) s->SetValue(v);
  });
}

void UIProgressBar::ClearAnim() {
  platform::engine::Tween::Kill(fillTween);
  fillTween = 0;
}

void UIProgressBar::Reset() {
  SetTitle("");
  // Stopped before the value is zeroed, or the next tween step would overwrite the zero.
  ClearAnim();
  SetProcess(0.0f);
}

}  // namespace ui
