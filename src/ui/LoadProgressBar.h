// The resource-checking loader's progress: modules reserve shares of 100
// percent, report units of work, and the shown value chases the real one a
// step per frame, drawn as the loader's text and bar width. A plain
// singleton the scripts drive: Init once, Update every frame. Objects of
// the root canvas are held weakly; without them nothing is drawn. Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/RectTransform.h"
#include "platform/lua/ScriptObject.h"

namespace ui {

struct PrecentCell {
  int percent = 0;
  std::int64_t totalCount = 0;
  float currentCount = 0.0f;
  float fakePercentSpeed = 0.0f;
};

class LoadProgressBar : public platform::lua::ScriptObject {
 public:
  static constexpr const char* kLoaderPath = "UILoadingCanvas/UIResLoader";
  static constexpr const char* kTipPath = "UIBg/Image/Tip_bkg";
  static constexpr const char* kUnZipResKey = "Label_UnZipRes";
  static constexpr const char* kUnZipResDefault = "Resource checking...({0}%)";

  static LoadProgressBar& Instance();

  // Raises VT_Exceptions::VT_GameException for a key already present or
  // more than is left of 100.
  void AllocPrecent(int moduleKey, int percent, float fakeSpeedPct = 0.0f);
  int GetLessPrecent() const;
  void AllocCount(int moduleKey, std::int64_t count);
  void FinishCount(int moduleKey, float count);
  // The module done to `percent` of its count; the loading fill tweens to
  // `percent` / 100, clamped to [0, 1].
  void SetFinishPercent(int moduleKey, float percent);
  // (real percent, fake speed).
  std::pair<float, float> GetPercent() const;
  bool IsAllFinish() const;
  void ShowLoader() { m_isShow = true; }
  void HideLoader();
  void DestroyLoader() {}
  void UpdateLoader(float fProgres);

  // Looks the objects up, empties the bar and marks the loader shown.
  void Init();
  void Update();

  float virualPercent() const { return m_virualPercent; }
  bool isShow() const { return m_isShow; }
  // Forgets every module and the shown value (a fresh check).
  void Clear();

 private:
  LoadProgressBar() = default;
  void AdvanceShownValue();

  std::map<int, PrecentCell> percentDict;
  float m_virualPercent = 0.0f;
  bool m_isShow = false;
  bool m_isActiveProgress = false;
  float m_ProgressWidth = 0.0f;
  platform::engine::ObjectRef<platform::gui::Text> m_pTxtProgress;
  platform::engine::ObjectRef<platform::gui::RectTransform> m_RectProgress;
  platform::engine::ObjectRef<platform::gui::Image> m_JumpingProgress;
  platform::engine::ObjectRef<platform::engine::GameObject> m_pUIBg;
  platform::engine::ObjectRef<platform::engine::GameObject> m_pTip_bkg;
  platform::engine::ObjectRef<platform::engine::GameObject> m_pResLoader;
  // The label read once per Init, and the text drawn last (its storage
  // reused): a frame whose whole percent is unchanged writes nothing.
  std::string m_label;
  std::string m_drawn;
  int m_drawnPercent = -1;
  float m_drawnWidth = -1.0f;
};

}  // namespace ui
