// Types a message into a UI text over a given time: the whole text is laid out
// at once but hidden behind a transparent colour tag that moves one step per
// character, while each colour group (masked until the cursor reaches it)
// shows up whole. Works on UTF-16 units, as message lengths count them, and
// on unscaled time, so typing goes on while the game is paused. The done
// function is called once the text is complete. A component; main thread only.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Graphic.h"

namespace ui {

class WritingTexts : public platform::engine::Component {
 public:
  static constexpr std::u16string_view COLOR_KEY = u"<color=#00000000>";
  static constexpr std::u16string_view RICH_CO = u"<color=#";
  static constexpr std::u16string_view RICH_CO_END = u"</color>";
  // Each mask is as long as the tag it hides: no index moves when tags are masked.
  static constexpr std::u16string_view RICH_CO_MASK = u"|color!#";
  static constexpr std::u16string_view RICH_CO_END_MASK = u"|@color|";
  static_assert(RICH_CO.size() == RICH_CO_MASK.size() && RICH_CO_END.size() == RICH_CO_END_MASK.size());

  platform::engine::ObjectRef<platform::gui::Text> m_Text;

  // Restarts from any state. An empty message (or no text) changes nothing;
  // a time of 0 or less shows the message and calls `done` at once.
  void Begin(const std::string& message, float time, std::function<void()> done);
  // While typing: shows the whole text with its colours and calls the done function.
  void Complete();

  bool typing() const { return m_Speed > 0; }
  int index() const { return m_Index; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  // A colour group: its first and last index and the places of the tags it
  // masked (true: a closing tag), so that only those are restored and a
  // message that itself holds a mask's text keeps it.
  struct RichGap {
    int start = 0;
    int end = 0;
    std::vector<std::pair<int, bool>> masked;
  };

  void CollectColourGroups();
  void Mask(RichGap& gap);
  void Unmask(const RichGap& gap);
  // Past the end of a tag it stopped in and past the second half of a surrogate pair.
  void SkipUnbreakable();
  void Show();
  void Finish();

  std::u16string m_Content;
  std::deque<RichGap> m_RichGaps;
  int m_MsgLength = 0;
  float m_Speed = 0.0f;
  std::function<void()> m_Callback;
  int m_Index = 0;
  float m_AccumTime = 0.0f;
  // The content as UTF-8, kept so that a frame of typing allocates nothing.
  std::string shown_;
};

}  // namespace ui
