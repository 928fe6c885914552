/*
 * Typing works on one buffer: m_Content holds the message with COLOR_KEY at the cursor and
 * RICH_CO_END behind the last unit. Begin builds it and masks the groups, Update moves the key
 * forward, and both Update and Complete end in Finish. m_Index, m_MsgLength and the group
 * positions count message units without the key, so the key must come out before they are used on
 * the buffer. m_Speed is the seconds per unit; a value above zero marks typing.
 */
#include "ui/WritingTexts.h"

#include <algorithm>

#include "framework/text/Utf16.h"
#include "platform/engine/Time.h"

namespace ui {

void WritingTexts::Awake() {
  if (!m_Text) m_Text = GetComponent<platform::gui::Text>();
  m_Content.reserve(128);
}

// Clearing m_Speed first stops a message still being typed; its done function is then never
// called.
void WritingTexts::Begin(const std::string& message, float time, std::function<void()> done) {
  m_Content.clear();
  m_RichGaps.clear();
  m_Index = 0;
  m_AccumTime = 0;
  m_MsgLength = 0;
  m_Speed = 0;
  auto* text = m_Text.Get();
  if (!text || message.empty()) return;
  text->supportRichText = true;
  fw::Utf8ToUtf16Replacing(message, m_Content);
  m_MsgLength = static_cast<int>(m_Content.size());
  // Two seconds for 10 units give 0.2 s per unit.
  m_Speed = time / static_cast<float>(m_MsgLength);
  if (m_Speed > 0) {
    // Groups are collected before the key goes in, so that their positions are those of the bare
    // message.
    CollectColourGroups();
    m_Content.insert(0, COLOR_KEY);
    m_Content.append(RICH_CO_END);
    m_Callback = std::move(done);
    Show();
    return;
  }
  m_Content.clear();
  m_Callback = nullptr;
  text->SetText(message);
  if (done) done();
}

// A colour tag inside the transparent one would bring back its own colour and show its text early.
// Only tags lying wholly within the group are masked; gap.end is inclusive.
void WritingTexts::Mask(RichGap& gap) {
  const std::size_t end = std::min(static_cast<std::size_t>(gap.end) + 1, m_Content.size());
  for (const bool closing : {false, true}) {
    const std::u16string_view tag = closing ? RICH_CO_END : RICH_CO;
    const std::u16string_view mask = closing ? RICH_CO_END_MASK : RICH_CO_MASK;
    for (std::size_t at = m_Content.find(tag, static_cast<std::size_t>(gap.start));
         at != std::u16string::npos && at + tag.size() <= end; at = m_Content.find(tag, at + tag.size())) {
      m_Content.replace(at, tag.size(), mask);
      gap.masked.emplace_back(static_cast<int>(at), closing);
    }
  }
}

void WritingTexts::Unmask(const RichGap& gap) {
  for (const auto& [at, closing] : gap.masked)
    m_Content.replace(static_cast<std::size_t>(at), closing ? RICH_CO_END_MASK.size() : RICH_CO_MASK.size(),
                      closing ? RICH_CO_END : RICH_CO);
}

void WritingTexts::CollectColourGroups() {
  int open = -1;
  int close = -1;
  auto closeGroup = [&] {
    // Masking keeps every length, so the scan in progress can go on from its position.
    m_RichGaps.push_back(RichGap{open, close, {}});
    Mask(m_RichGaps.back());
    open = close = -1;
  };
  // Every shortest run from '<' to the next '>' on one line, left to right.
  std::size_t at = 0;
  while ((at = m_Content.find(u'<', at)) != std::u16string::npos) {
    const std::size_t end = m_Content.find_first_of(u">\n", at + 1);
    if (end == std::u16string::npos) break;
    // A '<' with a line break before its '>' is plain text; the search resumes right after it.
    if (m_Content[end] == u'\n') {
      at += 1;
      continue;
    }
    if (end > at && m_Content[at + 1] == u'/') {
      close = static_cast<int>(end);
    } else {
      // An opening tag after a closing one starts a new group; otherwise it is nested in the
      // current one. "<b><color=#ff0000>x</color></b>" is a single group from 0 to 30.
      if (open >= 0 && close >= 0) closeGroup();
      if (open < 0) open = static_cast<int>(at);
    }
    at = end + 1;
  }
  if (open >= 0 && close >= 0) closeGroup();
}

void WritingTexts::SkipUnbreakable() {
  if (m_Index >= m_MsgLength) return;
  const auto index = static_cast<std::size_t>(m_Index);
  const std::size_t lt = m_Content.rfind(u'<', index == 0 ? 0 : index - 1);
  if (index > 0 && lt != std::u16string::npos) {
    // The bound at m_MsgLength below rejects the '>' of the trailing RICH_CO_END, which a lone '<'
    // in the message would otherwise find.
    const std::size_t gt = m_Content.find(u'>', lt);
    // Inside a tag: its '>' lies at or after the cursor, on the same line.
    if (gt != std::u16string::npos && gt >= index && gt < static_cast<std::size_t>(m_MsgLength) &&
        std::u16string_view(m_Content).substr(lt, gt - lt).find(u'\n') == std::u16string_view::npos) {
      m_Index = static_cast<int>(gt) + 1;
      return;
    }
  }
  const char16_t unit = m_Content[index];
  if (index > 0 && unit >= 0xDC00 && unit <= 0xDFFF && m_Content[index - 1] >= 0xD800 && m_Content[index - 1] <= 0xDBFF)
    m_Index += 1;
}

void WritingTexts::Update() {
  if (m_Speed <= 0) return;
  m_AccumTime += platform::engine::Time::unscaledDeltaTime();
  if (m_AccumTime < m_Speed) return;
  m_Content.erase(static_cast<std::size_t>(m_Index), COLOR_KEY.size());
  // The fraction of a character left over is dropped.
  m_Index = std::min(m_Index + static_cast<int>(m_AccumTime / m_Speed), m_MsgLength);
  // Groups lie in text order, so the front is the next one to reach. With a group from 0 to 24 and
  // the cursor at 1, the cursor jumps to 25, and a group starting at 25 follows in the same step.
  while (!m_RichGaps.empty() && m_RichGaps.front().start <= m_Index) {
    const int end = m_RichGaps.front().end;
    Unmask(m_RichGaps.front());
    m_RichGaps.pop_front();
    if (m_Index <= end) m_Index = end + 1;
  }
  SkipUnbreakable();
  if (m_Index < m_MsgLength) {
    m_Content.insert(static_cast<std::size_t>(m_Index), COLOR_KEY);
    m_AccumTime = 0;
    Show();
    return;
  }
  m_Content.erase(static_cast<std::size_t>(m_MsgLength), RICH_CO_END.size());
  Finish();
}

void WritingTexts::Complete() {
  if (!m_Text || m_MsgLength <= 0 || m_Speed <= 0) return;
  // The key goes first: only then does the closing tag stand at m_MsgLength and do the masked
  // positions fit.
  m_Content.erase(static_cast<std::size_t>(m_Index), COLOR_KEY.size());
  m_Content.erase(static_cast<std::size_t>(m_MsgLength), RICH_CO_END.size());
  for (const RichGap& gap : m_RichGaps) Unmask(gap);
  Finish();
}

void WritingTexts::Finish() {
  m_Index = 0;
  m_AccumTime = 0;
  m_Speed = 0;
  Show();
  // Taken out first: the done function may begin the next message.
  auto done = std::move(m_Callback);
  m_Callback = nullptr;
  if (done) done();
}

void WritingTexts::Show() {
  auto* text = m_Text.Get();
  if (!text) return;
  fw::Utf16ToUtf8(m_Content, shown_);
  text->AssignText(shown_);
}

}  // namespace ui
