/*
 * Tracks the progress of several modules as one percentage and draws it on the loader. Modules
 * first reserve a share, then announce units of work and report them as done; GetPercent adds the
 * weighted shares up again on each call, so no running total can drift. Update moves the shown
 * value towards that sum and passes it to UpdateLoader, which touches the text and the bar just
 * when their drawn value changes. Init has to find the objects before anything can be drawn, and
 * Update does nothing until the loader is marked as shown.
 */
#include "ui/LoadProgressBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/VT_Exceptions.h"
#include "framework/text/Format.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Tween.h"
#include "ui/StartGameLoadingBar.h"
#include "ui/UIHelper.h"

namespace ui {

using platform::engine::GameObject;

namespace {

constexpr float kFillSeconds = 0.5f;

// Takes a null parent and gives null back, so lookups can be chained without a check after each
// step.
GameObject* ChildAt(GameObject* parent, const char* path) {
  if (!parent) return nullptr;
  platform::engine::Transform* found = parent->transform().Find(path);
  return found ? found->gameObject() : nullptr;
}

// The module's contribution to the 100 percent. With a share of 40 and 50 of 200 units done it is
// 50 / 200 * 40 = 10. The finished case comes first and caps the result, so 250 of 200 units still
// give 40. No units announced yet gives 0, which also avoids dividing by zero.
float Share(const PrecentCell& cell) {
  if (cell.percent == 0) return 0.0f;
  if (cell.totalCount > 0 && cell.currentCount >= static_cast<float>(cell.totalCount)) {
    return static_cast<float>(cell.percent);
  }
  if (cell.totalCount <= 0) return 0.0f;
  return cell.currentCount / static_cast<float>(cell.totalCount) * static_cast<float>(cell.percent);
}

// A module adds its fake speed just while it is under way: not before its first unit, and not once
// it is within 0.01 of its total.
float CountingSpeed(const PrecentCell& cell) {
  const bool inProgress = cell.currentCount > 0.0f && cell.currentCount + 0.01f <= static_cast<float>(cell.totalCount);
  return inProgress ? cell.fakePercentSpeed : 0.0f;
}

// A share of 0 counts as finished from the start, while a module with a share but no announced
// units does not.
bool Finished(const PrecentCell& cell) {
  return cell.percent == 0 || (cell.totalCount > 0 && cell.currentCount >= static_cast<float>(cell.totalCount));
}

[[noreturn]] void Refuse(const std::string& message) {
  throw VT_Exceptions::VT_GameException(message, VT_Exceptions::ErrorLevel::Normal);
}

}  // namespace

LoadProgressBar& LoadProgressBar::Instance() {
  static LoadProgressBar instance;
  return instance;
}

void LoadProgressBar::AllocPrecent(int moduleKey, int percent, float fakeSpeedPct) {
  if (percentDict.contains(moduleKey)) Refuse("has alloc ths key:" + std::to_string(moduleKey));
  // Shares may not add up to more than 100. With 60 reserved, a request for 40 passes and one for
  // 50 is refused, and nothing is stored for a refused request.
  const int left = GetLessPrecent();
  if (left < percent) {
    Refuse("Percent range only " + std::to_string(left) + " left,you offer is " + std::to_string(percent));
  }
  percentDict[moduleKey] = PrecentCell{percent, 0, 0.0f, fakeSpeedPct};
}

int LoadProgressBar::GetLessPrecent() const {
  int used = 0;
  for (const auto& [key, cell] : percentDict) used += cell.percent;
  return 100 - used;
}

// Adds to the total instead of replacing it, so a module can announce work in pieces: 100 and then
// 50 make 150. A key without a reserved share is ignored, so AllocPrecent has to come first.
void LoadProgressBar::AllocCount(int moduleKey, std::int64_t count) {
  if (auto found = percentDict.find(moduleKey); found != percentDict.end()) found->second.totalCount += count;
}

void LoadProgressBar::FinishCount(int moduleKey, float count) {
  if (auto found = percentDict.find(moduleKey); found != percentDict.end()) found->second.currentCount += count;
}

void LoadProgressBar::SetFinishPercent(int moduleKey, float percent) {
  if (auto found = percentDict.find(moduleKey); found != percentDict.end()) {
    // Replaces what FinishCount has added up so far: 30 percent of 200 units sets the count to 60.
    // With no units announced the result is 0 at any percent.
    found->second.currentCount = static_cast<float>(found->second.totalCount) * percent / 100.0f;
  }
  // Looked up on demand, so the fill also moves when Init has not run or the earlier image is
  // gone. This happens for an unknown key as well.
  if (!m_JumpingProgress) {
    GameObject* fill = ChildAt(VT::UIHelper::GetRootCanvasObject(), "UIBg/Item1/LoadingProcessBar");
    m_JumpingProgress = fill ? fill->GetComponent<platform::gui::Image>() : nullptr;
  }
  platform::gui::Image* image = m_JumpingProgress.Get();
  if (!image) return;
  // The fill is a fraction while the percent counts out of 100.
  const float target = std::clamp(percent / 100.0f, 0.0f, 1.0f);
  // The tween runs on after this call returns and the image may be destroyed meanwhile, so the
  // step function asks the reference each time.
  platform::engine::ObjectRef<platform::gui::Image> held(image);
  platform::engine::Tween::To(image, image->fillAmount(), target, kFillSeconds, [held](float value) {
    if (auto* fill = held.Get()) fill->SetFillAmount(value);
  });
}

std::pair<float, float> LoadProgressBar::GetPercent() const {
  float real = 0.0f;
  float speed = 0.0f;
  for (const auto& [key, cell] : percentDict) {
    real += Share(cell);
    speed += CountingSpeed(cell);
  }
  return {real, speed};
}

bool LoadProgressBar::IsAllFinish() const {
  // all_of is true for an empty range, so without this check a loader with no modules would report
  // that it is done.
  if (percentDict.empty()) return false;
  return std::all_of(percentDict.begin(), percentDict.end(), [](const auto& entry) { return Finished(entry.second); });
}

void LoadProgressBar::HideLoader() {
  // Hiding a loader that is not shown changes nothing, so the tip keeps its state.
  if (!m_isShow) return;
  m_isShow = false;
  m_isActiveProgress = false;
  if (auto* background = m_pUIBg.Get()) background->SetActive(false);
  if (auto* loader = m_pResLoader.Get()) loader->SetActive(false);
  if (auto* tip = m_pTip_bkg.Get()) tip->SetActive(true);
}

void LoadProgressBar::UpdateLoader(float fProgres) {
  // Rounded down, so 99.9 still reads 99 and 100 appears just at the full value.
  const int whole = static_cast<int>(std::floor(fProgres));
  if (auto* text = m_pTxtProgress.Get(); text && whole != m_drawnPercent) {
    m_drawnPercent = whole;
    m_drawn.clear();
    const fw::FormatArg args[] = {fw::FormatArg(whole)};
    try {
      fw::FormatTo(m_drawn, m_label, args);
    } catch (const fw::FormatError&) {
      // A label the settings got wrong still shows, as it stands.
      m_drawn = m_label;
    }
    text->AssignText(m_drawn);
  }
  // With a full width of 396, a progress of 50 gives a bar of 198.
  const float width = m_ProgressWidth * fProgres / 100.0f;
  // An unchanged width marks no layout: most frames of a long check move nothing.
  if (auto* bar = m_RectProgress.Get(); bar && width != m_drawnWidth) {
    m_drawnWidth = width;
    bar->SetSizeWithCurrentAnchors(platform::gui::RectTransform::Axis::Horizontal, width);
  }
}

void LoadProgressBar::Init() {
  GameObject* root = VT::UIHelper::GetRootCanvasObject();
  m_pUIBg = ChildAt(root, StartGameLoadingBar::kBackgroundName);
  m_pTip_bkg = ChildAt(root, kTipPath);
  m_pResLoader = ChildAt(root, kLoaderPath);
  GameObject* fill = ChildAt(m_pUIBg.Get(), StartGameLoadingBar::kFillPath);
  m_JumpingProgress = fill ? fill->GetComponent<platform::gui::Image>() : nullptr;
  GameObject* loader = m_pResLoader.Get();
  GameObject* text = ChildAt(loader, "Panel/TextProgress");
  m_pTxtProgress = text ? text->GetComponent<platform::gui::Text>() : nullptr;
  GameObject* frame = ChildAt(loader, "Panel/UIProgress");
  GameObject* bar = ChildAt(loader, "Panel/UIProgress/Image");
  m_RectProgress = bar ? bar->GetComponent<platform::gui::RectTransform>() : nullptr;
  if (auto* rect = m_RectProgress.Get()) rect->SetSizeWithCurrentAnchors(platform::gui::RectTransform::Axis::Horizontal, 0.0f);
  // Matches the width just set, so a first frame at 0 percent does not set it again.
  m_drawnWidth = 0.0f;
  auto* frameRect = frame ? frame->GetComponent<platform::gui::RectTransform>() : nullptr;
  // The full width is the frame's less 4, so a frame of 400 gives 396. Without a frame it is 0 and
  // the bar stays empty.
  m_ProgressWidth = frameRect ? frameRect->rect().width - 4.0f : 0.0f;
  m_label = VT::UIHelper::GetDefaultConfigLanString(kUnZipResKey, kUnZipResDefault);
  // No shown percent is -1, so the next UpdateLoader writes the text in any case.
  m_drawnPercent = -1;
  m_isShow = true;
}

// Moves the shown value by one frame's step. Behind the real value it covers half the gap: at 10
// with a real 40 it goes to 25, then to 32.5. The least step of 0.1 lets it arrive instead of
// creeping closer for ever. Once level or ahead it moves by the modules' fake speed, and above a
// real 99 it jumps straight to the real value.
void LoadProgressBar::AdvanceShownValue() {
  const auto [real, fake] = GetPercent();
  if (real > 99.0f) {
    m_virualPercent = real;
  } else if (real > m_virualPercent) {
    m_virualPercent += std::max(0.1f, (real - m_virualPercent) * 0.5f);
  } else {
    m_virualPercent += fake;
  }
  m_virualPercent = std::clamp(m_virualPercent, 0.0f, 100.0f);
}

void LoadProgressBar::Update() {
  if (!m_isShow) return;
  // The objects are switched on by the first Update after showing, not by Init or ShowLoader.
  // HideLoader resets the flag, so the next showing switches them on again.
  if (!m_isActiveProgress) {
    m_isActiveProgress = true;
    if (auto* background = m_pUIBg.Get()) background->SetActive(true);
    if (auto* loader = m_pResLoader.Get()) loader->SetActive(true);
    if (auto* tip = m_pTip_bkg.Get()) tip->SetActive(false);
  }
  AdvanceShownValue();
  UpdateLoader(m_virualPercent);
}

// Leaves the scene objects as they are. HideLoader has to come first if they are to be switched
// off, since it returns early once m_isShow is false.
void LoadProgressBar::Clear() {
  percentDict.clear();
  m_virualPercent = 0.0f;
  m_isShow = false;
  m_isActiveProgress = false;
  m_drawnPercent = -1;
  m_drawnWidth = -1.0f;
}

}  // namespace ui
