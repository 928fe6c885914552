// The rich text's markup: one text (UTF-16 units, already cut to the
// component's limit) becomes the parsed text, the tag mask, the tag parameters
// and the assets the text needs. It lays nothing out and loads nothing.
// The parser keeps no state: every result goes into a `PRichTextParseResult`
// its caller owns and reuses, so a warm parse allocates nothing and any thread
// may parse into a result of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Content paths of the inline pictures; "{0}" is the tag's parameter as written.
inline constexpr std::u16string_view emotePngPathFormat = u"Assets/ResourcesAb/Textures/Atlas/{0}.png";
inline constexpr std::u16string_view cIconPngPathFormat = u"Assets/Textures/Atlas/Icon/{0}.png";
inline constexpr std::u16string_view animEmotePrefabPathFormat = u"Assets/ResourcesAb/Prefabs/Atlas/{0}.prefab";

// What one parse yields. Positions and lengths count UTF-16 units of
// `m_ParsedText`; parameters and keys are views into this result, valid until
// the next parse into it.
class PRichTextParseResult {
 public:
  // The tag that begins at one unit of the parsed text; code 0 where none does.
  // Code and length are kept apart so that a tag of 100 units or more (a long
  // link or path) still reads back as its own kind.
  struct MaskEntry {
    std::int32_t code = 0;
    std::int32_t length = 0;
  };
  struct Preload {
    std::u16string_view key;
    std::int32_t kind = 0;
  };

  const std::u16string& parsedText() const { return m_ParsedText; }
  std::size_t size() const { return m_ParsedText.size(); }

  const MaskEntry& maskAt(std::size_t i) const { return m_StrMask[i]; }
  // The entry as one integer, code + length, as a tag shorter than 100 units
  // is reported.
  std::int32_t maskValueAt(std::size_t i) const { return m_StrMask[i].code + m_StrMask[i].length; }

  // The parameter of the tag at `position`: its group's text, or the whole tag
  // for a tag without one; none where no tag begins.
  std::optional<std::u16string_view> param(std::size_t position) const;
  std::size_t paramCount() const { return m_ParamCount; }
  // The i-th parameter in position order, with its position.
  std::size_t paramPositionAt(std::size_t i) const { return m_ParamDict[i].position; }
  std::u16string_view paramAt(std::size_t i) const;

  // Asset keys in the order they were entered (emotes, animated emotes, icons,
  // pictures, each in text order); a key is entered once.
  std::size_t preloadCount() const { return m_PreloadCount; }
  Preload preloadAt(std::size_t i) const;
  std::optional<std::int32_t> preloadKind(std::u16string_view key) const;

 private:
  friend class PRichTextParser;

  struct Span {
    std::size_t begin = 0;
    std::size_t length = 0;
  };
  struct Param {
    std::size_t position = 0;
    Span text;
  };
  struct Key {
    Span text;  // in m_KeyUnits, or in m_ParsedText for a path used as it stands
    Span param;  // in m_ParsedText
    std::int32_t kind = 0;
    bool inParsedText = false;
  };

  std::u16string m_ParsedText;
  std::vector<MaskEntry> m_StrMask;
  // The buffers below are only grown, each to as many entries as a parse may
  // need, and written through pointers; the counts say how much is in use.
  std::vector<Param> m_ParamDict;  // sorted by position, one per tag
  std::size_t m_ParamCount = 0;
  // Picture-tag parameters per kind of tag, in text order, until the keys are
  // entered in the order of the kinds.
  std::vector<Span> m_PictureParams[4];
  std::size_t m_PictureCounts[4] = {};
  std::vector<std::size_t> m_Openings;  // every "<" of the parsed text
  std::vector<Key> m_PreLoadAssetDic;
  std::size_t m_PreloadCount = 0;
  std::u16string m_KeyUnits;  // the formatted keys back to back; it may hold more
};

class PRichTextParser {
 public:
  static constexpr std::int32_t RICHTEXT_MULL_BASE = 100;
  static constexpr std::int32_t RICHTEXT_EMOTE_BASE = 10000;
  static constexpr std::int32_t RICHTEXT_ANIM_EMOTE_BASE = 10100;
  static constexpr std::int32_t RICHTEXT_RES_PATH_BASE = 10200;
  static constexpr std::int32_t RICHTEXT_CICON_BASE = 10300;
  static constexpr std::int32_t RICHTEXT_DEMOTE_BASE = 10400;
  static constexpr std::int32_t RICHTEXT_COLOR_BASE = 20000;
  static constexpr std::int32_t RICHTEXT_LINK_BASE = 20100;
  static constexpr std::int32_t RICHTEXT_UNDER_LINE_BASE = 20200;
  static constexpr std::int32_t RICHTEXT_LINK_END = 20300;
  static constexpr std::int32_t RICHTEXT_COLOR_END = 20400;
  static constexpr std::int32_t RICHTEXT_ENTER = 20500;
  static constexpr std::int32_t RICHTEXT_UNDER_LINE_END = 20600;
  static constexpr std::int32_t RICHTEXT_BOLD_BASE = 20700;
  static constexpr std::int32_t RICHTEXT_BOLD_END = 20800;
  static constexpr std::int32_t RICHTEXT_ITALIC_BASE = 20900;
  static constexpr std::int32_t RICHTEXT_ITALIC_END = 21000;
  static constexpr std::int32_t RICHTEXT_SIZE_BASE = 21100;
  static constexpr std::int32_t RICHTEXT_SIZE_END = 21200;
  static constexpr std::int32_t RICHTEXT_DELETE_LINE_BASE = 21300;
  static constexpr std::int32_t RICHTEXT_DELETE_LINE_END = 21400;
  static constexpr std::int32_t RICHTEXT_UNKNOWN = -9999;
  static constexpr std::int32_t FIXED_LEN_COLOR_BLOCK = 16;
  static constexpr std::int32_t FIXED_LEN_COLOR_MORPH_BLOCK = 24;
  static constexpr std::int32_t EMOTE_IDX_BEGIN = 1;
  static constexpr std::int32_t EMOTE_IDX_END = 499;
  static constexpr std::int32_t ANIM_EMOTE_IDX_BEGIN = 500;
  static constexpr std::int32_t ANIM_EMOTE_IDX_END = 999;

  // Appends "\n"; with markup on, turns every "<r>" into "\n" and finds the
  // tags; with markup off, the mask is all zeros and the maps are empty.
  static void Parse(std::u16string_view text, bool enableRichText, PRichTextParseResult& out);

  // 10000 for 1 to 499, 10100 for 500 to 999, -9999 for any other number.
  static std::int32_t GetEmoteType(std::int32_t number);
  // The integer a tag's parameter holds: blanks around, an optional sign,
  // ASCII digits, 32 bits; none for anything else.
  static std::optional<std::int32_t> ParseTagInteger(std::u16string_view text);

  // Offered to the scripts; nothing here calls them.
  static bool IsPunctuation(char16_t c);
  static std::string_view GetLog();

 private:
  // One parse's working state, on the stack of `Parse`.
  struct Scan;
};

}  // namespace ui
