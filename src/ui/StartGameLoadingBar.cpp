/*
 * Drives the loading screen's background, text and fill bar, finding each object by path under the
 * root canvas when it is first needed and again after it is gone. Showing the background also
 * subscribes to progress reports, and each report that gets through starts a tween towards its
 * value. A hide during that tween only records the wish, and the tween's end carries it out.
 */
#include "ui/StartGameLoadingBar.h"

#include "framework/events/EventManager.h"
#include "framework/events/LuaToCsEventDispatcher.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Tween.h"
#include "ui/UIHelper.h"

namespace ui {

using platform::engine::GameObject;

namespace {

GameObject* ChildAt(GameObject* parent, const char* path) {
  // A null parent gives null, so a missing canvas or background passes quietly down the chain of
  // lookups.
  if (!parent) return nullptr;
  platform::engine::Transform* found = parent->transform().Find(path);
  return found ? found->gameObject() : nullptr;
}

}  // namespace

StartGameLoadingBar& StartGameLoadingBar::Instance() {
  static StartGameLoadingBar instance;
  return instance;
}

GameObject* StartGameLoadingBar::Background() {
  if (!m_BG) m_BG = ChildAt(VT::UIHelper::GetRootCanvasObject(), kBackgroundName);
  return m_BG.Get();
}

platform::gui::Image* StartGameLoadingBar::Fill() {
  if (!m_JumpingProgress) {
    // A tween whose image went (its canvas destroyed mid-fill) never ends:
    // nothing is filling any more.
    m_bFilling = false;
    GameObject* fill = ChildAt(Background(), kFillPath);
    m_JumpingProgress = fill ? fill->GetComponent<platform::gui::Image>() : nullptr;
  }
  return m_JumpingProgress.Get();
}

platform::gui::Text* StartGameLoadingBar::LoadText() {
  if (!m_LoadText) {
    GameObject* text = ChildAt(Background(), kTextPath);
    m_LoadText = text ? text->GetComponent<platform::gui::Text>() : nullptr;
  }
  return m_LoadText.Get();
}

void StartGameLoadingBar::SetLoadText(const std::string& strText) {
  if (auto* text = LoadText()) text->SetText(strText);
}

void StartGameLoadingBar::SetResourceLoadingProcess(float fProcess) {
  if (auto* fill = Fill()) fill->SetFillAmount(fProcess);
}

void StartGameLoadingBar::ShowResourceLoadingBG(bool bShow) {
  if (GameObject* background = Background()) {
    // Called for its side effect: if the image is gone it clears m_bFilling, which would otherwise
    // put off the hide for a tween that never ends.
    Fill();
    // A hide while the fill moves is done by the tween's end.
    if (bShow || !m_bFilling) background->SetActive(bShow);
    // The tween's end reads this to decide whether to hide the background.
    m_bShowLoadingBG = bShow;
  }
  // One listener however often shown: a second show must not make a hide leave one behind.
  if (bShow == m_listening) return;
  m_listening = bShow;
  // Built from the same object and method for both calls, so the removal names the listener that
  // was added.
  const fw::EventHandler<float, float> handler(this, &StartGameLoadingBar::SetFinishPercent);
  if (bShow) {
    fw::EventManager::AddListener(fw::LuaToCsEventDispatcher::kLoadingProgressEvent, handler);
  } else {
    fw::EventManager::RemoveListener(fw::LuaToCsEventDispatcher::kLoadingProgressEvent, handler);
  }
}

void StartGameLoadingBar::ShowLoadingBGElem(const std::string& path, bool show) {
  GameObject* background = Background();
  // An empty path means the background itself. This switches the object directly, leaving the
  // recorded show state and the listener as they were.
  GameObject* target = path.empty() ? background : ChildAt(background, path.c_str());
  if (target) target->SetActive(show);
}

void StartGameLoadingBar::SetFinishPercent(float /*fWeight*/, float percent) {
  if (!m_bShowLoadingBG) return;
  platform::gui::Image* fill = Fill();
  // A late, smaller report must not pull the bar back.
  if (!fill || !(percent > fill->fillAmount())) return;
  // Ends a running fill before the flag is set and the start value read, because the end callback
  // of a fill clears m_bFilling and the new one must begin where the bar then stands.
  platform::engine::Tween::Complete(fill);
  m_bFilling = true;
  platform::engine::ObjectRef<platform::gui::Image> target(fill);
  platform::engine::Tween::To(
      fill, fill->fillAmount(), percent, kFillSeconds,
      [target](float value) {
        // The image may be destroyed during the tween, so each step goes through the reference
        // instead of the raw pointer.
        if (auto* image = target.Get()) image->SetFillAmount(value);
      },
      [this] {
        m_bFilling = false;
        GameObject* background = m_BG.Get();
        if (background && !m_bShowLoadingBG) background->SetActive(false);
      });
}

}  // namespace ui
