// The rich text's layout pass, alignment and mesh emission.
#include <algorithm>
#include <cmath>

#include "platform/gui/RectTransform.h"
#include "ui/PRichText.h"

namespace ui {

using platform::gui::VertexHelper;
using P = PRichTextParser;

namespace {

// Upper clamp for sizes named by size tags, so a tag asking for 999 lays out at 256. The
// component's own `m_FontSize` does not pass through this clamp.
constexpr int kMaxRunningSize = 256;

// Writes the code point as UTF-8 into `out` (room for four bytes).
std::string_view EncodeUtf8(char32_t cp, char (&out)[4]) {
  // The returned view points into `out`, so the caller's buffer has to outlive every use of it.
  // Example: U+20AC takes the three-byte branch and gives E2 82 AC.
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return {out, 1};
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return {out, 2};
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return {out, 3};
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return {out, 4};
}

// Any other unit counts as 0 instead of failing. Colour parameters reach this only after the
// parser has matched them as hex digits.
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return 0;
}

// Eight hex digits, pairs red, green, blue, alpha, each divided by 255.
PRichText::Color HexColor(std::u16string_view digits) {
  // Reads indices 0 to 7 without a check, so callers must pass at least eight units. "FF8000FF"
  // gives 1, 128/255 (about 0.5), 0 and 1.
  float channel[4];
  for (int k = 0; k < 4; ++k)
    channel[k] = static_cast<float>(HexDigit(digits[2 * k]) * 16 + HexDigit(digits[2 * k + 1])) / 255.0f;
  return {channel[0], channel[1], channel[2], channel[3]};
}

}  // namespace

// The running state of one layout pass, handed by reference to each tag handler. Colours, style,
// size and any open underline, strike-through or link last until a tag changes them and so carry
// across lines, while `assetData` serves a single character and is reset once it has been placed.
struct PRichText::CalcCharData {
  // Counted in UTF-16 units of the parsed text, the same positions the parser's mask and
  // parameters use.
  std::size_t i = 0;
  std::int32_t blockType = 0;
  std::int32_t blockLen = 0;
  char32_t c = 0;
  // `charX` is the pen, measured from the line's left edge; the alignment offset is added only in
  // `OnFinish`.
  float charX = 0, charW = 0;
  Color sclr, eclr;
  // The two colours in bytes, worked out when they change rather than per glyph.
  Color32 sclr32, eclr32;
  void SetColors(Color top, Color bottom) {
    sclr = top;
    eclr = bottom;
    sclr32 = Color32::FromColor(top);
    eclr32 = Color32::FromColor(bottom);
  }
  float advanceX = 0, offcharX = 0;
  // 0 is plain, 1 bold, 2 italic and 3 both; the value is cast straight to `FontStyle`.
  int fontStyle = 0;
  int fontSize = 0;
  bool isSpaceOrTabChar = false;
  std::optional<WireData> underWireData, deleteWireData;
  std::optional<AssetData> assetData;
  std::optional<LinkData> linkData;
  std::size_t linedata = 0;  // index into m_Lines
};

// Line records ------------------------------------------------------------------

void PRichText::LineData::Reset(float minimumHeight) {
  x = y = z = 0;
  width = 0;
  height = minimumHeight;
  charMaxHeight = charMinY = charMaxY = 0;
  charDatas.clear();
  assetDatas.clear();
  linkDatas.clear();
}

void PRichText::LineData::AddCharData(char32_t c, const CharacterInfo& info, float x0, float x1, Color32 top,
                                      Color32 bottom) {
  const float minY = static_cast<float>(info.minY), maxY = static_cast<float>(info.maxY);
  // Both extents start at 0, so the baseline always lies within them. Glyphs spanning -4 to 12 and
  // 0 to 16 give a `charMaxHeight` of 20.
  charMinY = std::min(charMinY, minY);
  charMaxY = std::max(charMaxY, maxY);
  charMaxHeight = std::max(charMaxHeight, charMaxY - charMinY);
  height = std::max(height, charMaxHeight);
  // A line break has already contributed its metrics to the line's height by now; it just gets no
  // quad.
  if (c == U'\n' || c == U'\r') return;
  const Vector2 bl = info.uvBottomLeft, tr = info.uvTopRight;
  charDatas.push_back(CharData{CharType::Normal,
                               {{{{x0, maxY, z}, top, {bl.x, tr.y}},
                                 {{x1, maxY, z}, top, {tr.x, tr.y}},
                                 {{x1, minY, z}, bottom, {tr.x, bl.y}},
                                 {{x0, minY, z}, bottom, {bl.x, bl.y}}}}});
}

// Adds the wire as a quad standing on y = 0, as thick as the low line glyph is tall; `OnFinish`
// lifts it into place. Returns false and adds nothing when the span runs backwards, which happens
// when a wire opens and closes with no character between and positive extra spacing. A span of
// zero width still counts as produced.
bool PRichText::LineData::AddWireData(const WireData& wire, const CharacterInfo& lowLine, const CharacterInfo& block) {
  if (wire.beginX > wire.endX) return false;
  const float t = static_cast<float>(lowLine.maxY - lowLine.minY);
  // Corners of the block glyph: top-left, top-right, bottom-right, bottom-left.
  const Vector2 tl{block.uvBottomLeft.x, block.uvTopRight.y}, trc = block.uvTopRight;
  const Vector2 br{block.uvTopRight.x, block.uvBottomLeft.y}, bl = block.uvBottomLeft;
  // A quarter inset on each side samples the block's solid middle.
  const float du = (trc.x - tl.x) / 4, dv = (tl.y - bl.y) / 4;
  CharData& quad = charDatas.emplace_back();
  quad.cType = wire.wireType == WireType::UnderWire ? CharType::UnderWire : CharType::DeleteWire;
  quad.vertices[0] = {{wire.beginX, t, z}, wire.uColor, {tl.x + du, tl.y - dv}};
  quad.vertices[1] = {{wire.endX, t, z}, wire.uColor, {trc.x - du, trc.y - dv}};
  quad.vertices[2] = {{wire.endX, 0, z}, wire.uColor, {br.x - du, br.y + dv}};
  quad.vertices[3] = {{wire.beginX, 0, z}, wire.uColor, {bl.x + du, bl.y + dv}};
  return true;
}

// `atX` is the slot's left edge within the line. A picture taller than the text raises the line's
// height, which moves the lines below it down.
void PRichText::LineData::AddAssetData(const AssetData& slot, float atX) {
  AssetData& added = assetDatas.emplace_back();
  added.assetPath.assign(slot.assetPath);
  added.aType = slot.aType;
  added.view = slot.view;
  added.sprite = slot.sprite;
  added.x = atX;
  added.y = 0;
  added.width = slot.width;
  added.height = slot.height;
  height = std::max(height, slot.height);
}

// Closes the link's stretch on this line. A link broken over two lines is added once to each,
// giving two rectangles with the same argument; their vertical edges are filled in by `OnFinish`.
void PRichText::LineData::AddLinkData(const LinkData& link, float endX) {
  LinkData& added = linkDatas.emplace_back(link);
  added.rect.xMax = endX;
}

// Turns line-relative positions into the component's local space. It adds to the stored values, so
// it must run exactly once after each `Reset`, and only when `x`, `y` and the final `height` are
// known; a second run would shift everything twice.
void PRichText::LineData::OnFinish() {
  const float bottom = y - height;
  for (CharData& quad : charDatas) {
    // Underlines sit on the line's bottom and strike-throughs half the text height above it.
    // Glyphs are raised by the deepest descender: with `y` 0, `height` 24 and `charMinY` -4 the
    // bottom is -24 and the baseline -20.
    const float dy = quad.cType == CharType::UnderWire    ? bottom
                     : quad.cType == CharType::DeleteWire ? bottom + charMaxHeight / 2
                                                          : bottom + std::fabs(charMinY);
    for (Vertex& v : quad.vertices) {
      v.position.x += x;
      v.position.y += dy;
    }
  }
  for (AssetData& slot : assetDatas) {
    // Slots change from a left edge to a centre point: line x 10, slot x 30 and width 20 give 50.
    slot.x = x + slot.x + slot.width / 2;
    slot.y = bottom + slot.height / 2;
  }
  for (LinkData& link : linkDatas) {
    link.rect.xMin += x;
    link.rect.xMax += x;
    link.rect.yMin = bottom;
    // Uses the text's height rather than the line's, so a tall picture or a large minimum height
    // does not stretch the clickable area.
    link.rect.yMax = bottom + charMaxHeight;
  }
}

// `k` counts the quads emitted so far over all lines and must match what the mesh already holds,
// four vertices each. With `k` at 2 the next quad uses vertices 8 to 11. An outlined glyph costs
// five quads; wires are never outlined.
void PRichText::LineData::OnPopulateCharMesh(VertexHelper& mesh, int& k, bool outline, Color32 outlineColor) const {
  const auto emit = [&](const CharData& quad, Vector2 shift, const Color32* colour) {
    for (const Vertex& v : quad.vertices) {
      mesh.AddVert({v.position.x + shift.x, v.position.y + shift.y, v.position.z}, colour ? *colour : v.color, v.uv);
    }
    mesh.AddTriangle(4 * k, 4 * k + 1, 4 * k + 2);
    mesh.AddTriangle(4 * k, 4 * k + 2, 4 * k + 3);
    ++k;
  };
  static constexpr Vector2 kShifts[4] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
  for (const CharData& quad : charDatas) {
    // The copies go first so that the glyph covers them.
    if (outline && quad.cType == CharType::Normal) {
      for (const Vector2 shift : kShifts) emit(quad, shift, &outlineColor);
    }
    emit(quad, {0, 0}, nullptr);
  }
}

// The pass ----------------------------------------------------------------------

PRichText::LineData& PRichText::NewCurrentLine(CalcCharData& d) {
  d.linedata = m_LineCount;
  if (m_Lines.size() <= d.linedata) m_Lines.emplace_back();
  LineData& line = m_Lines[d.linedata];
  line.Reset(m_LineHeght);
  return line;
}

// Walks the parsed text once: tags change the running state, characters and pictures are added to
// the open line, and `CalcNewLine` closes lines. Only then are the lines aligned and the mesh
// marked for rebuilding. Without a font the pass ends with no lines and a preferred size of zero.
void PRichText::UpdateLines() {
  m_LineCount = 0;
  m_PreferredHeight = 0;
  m_PreferredWidth = 0;
  if (!m_Font) return;
  Font& font = *m_Font;
  {
    const platform::gui::RectTransform* rect = rectTransform();
    const platform::engine::Rect r = rect ? rect->rect() : platform::engine::Rect();
    m_PassWidth = r.width;
    m_PassHeight = r.height;
  }
  // Both glyphs serve the wires: "_" gives their thickness, and the block character gives a solid
  // patch of the atlas to sample.
  font.RequestCharactersInTexture("\u2587_", m_FontSize, FontStyle::Normal);
  m_LowLineInfo = {};
  m_BlockInfo = {};
  font.GetCharacterInfo(U'_', m_LowLineInfo, m_FontSize, FontStyle::Normal);
  font.GetCharacterInfo(U'\u2587', m_BlockInfo, m_FontSize, FontStyle::Normal);

  CalcCharData d;
  d.fontStyle = 0;
  d.fontSize = m_FontSize;
  d.SetColors(m_TColor.ToColor(), m_TColor.ToColor());
  const std::u16string_view text = parsedText();
  const std::size_t n = text.size();
  float totalHeight = 0;
  const float available = m_IsCustomWidthToNewLine ? m_CustomWidthToNewLine : m_PassWidth;
  // The parser ends its text with "\n", and that break closes the last line; without it the line
  // would never be counted or drawn.
  if (n > 0) {
    NewCurrentLine(d);
    float totalWidth = 0;
    d.i = 0;
    while (d.i < n) {
      const PRichTextParseResult::MaskEntry& entry = m_Parse.maskAt(d.i);
      d.blockType = entry.code;
      d.blockLen = entry.length;
      // A handler that returns false leaves the tag to be laid out as a character. Picture tags
      // take this way on purpose, to reach the switch below; a refused tag, such as a closing
      // underline with none open, shows as plain text from its "<" on.
      if (d.blockType != 0 && RunTagHandler(d)) {
        d.i += static_cast<std::size_t>(d.blockLen);
        continue;
      }
      // A surrogate pair is one character: one request, one quad.
      char32_t c = text[d.i];
      std::size_t units = 1;
      if (c >= 0xD800 && c <= 0xDBFF && d.i + 1 < n && text[d.i + 1] >= 0xDC00 && text[d.i + 1] <= 0xDFFF) {
        // For example D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (text[d.i + 1] - 0xDC00);
        units = 2;
      }
      d.c = c;
      const auto style = static_cast<FontStyle>(d.fontStyle);
      // Requesting a glyph the atlas holds changes nothing: only a missing
      // one is requested before it is read.
      CharacterInfo info;
      bool hasGlyph = font.GetCharacterInfo(c, info, d.fontSize, style);
      if (!hasGlyph) {
        char utf8[4];
        font.RequestCharactersInTexture(EncodeUtf8(c, utf8), d.fontSize, style);
        hasGlyph = font.GetCharacterInfo(c, info, d.fontSize, style);
      }
      switch (d.blockType) {
        case P::RICHTEXT_CICON_BASE: CalcCIcon(d, info); break;
        case P::RICHTEXT_RES_PATH_BASE: CalcPic(d, info); break;
        case P::RICHTEXT_EMOTE_BASE:
        case P::RICHTEXT_DEMOTE_BASE: CalcEmote(d, info); break;
        default: CalcNormalChar(d, info); break;
      }
      d.isSpaceOrTabChar = c == U' ' || c == U'\t';
      d.advanceX = d.charW + m_OffCharX;
      d.offcharX = m_OffCharX;
      // The width already includes the current character when the wrap test runs, so a character
      // that reaches the limit moves to the next line itself.
      totalWidth += d.advanceX;
      // The test CalcNewLine begins with, here so that most characters make no call.
      const bool lineEnds = c == U'\n' || (m_HorizontalOverflow == 0 && totalWidth - m_OffCharX >= available);
      // True means the line just closed does not fit the height, so it stays uncounted and the
      // rest of the text is dropped.
      if (lineEnds && CalcNewLine(d, n, totalWidth, totalHeight)) break;
      // Looked up only now because `CalcNewLine` may have moved `d.linedata` on to a new line.
      LineData& line = m_Lines[d.linedata];
      if (d.assetData) {
        line.AddAssetData(*d.assetData, d.charX);
        d.assetData.reset();
        // A placed picture consumes its whole tag. If no slot was prepared, only the "<" is
        // consumed and the tag appears as text.
        units = static_cast<std::size_t>(std::max(d.blockLen, 1));
      } else if (!d.isSpaceOrTabChar && hasGlyph) {
        line.AddCharData(c, info, d.charX + static_cast<float>(info.minX), d.charX + static_cast<float>(info.maxX),
                         d.sclr32, d.eclr32);
      }
      d.charX += d.charW + d.offcharX;
      d.i += units;
    }
  }
  // `CalcNewLine` adds spacing after each line it accepts, so one spacing too many is taken off
  // here; the floor covers an empty text.
  m_PreferredHeight = std::max(totalHeight - m_LineSpacing, 0.0f);
  // Has to follow the preferred height, which middle and bottom alignment read.
  CalcAlign();
  SetVerticesDirty();
}

bool PRichText::RunTagHandler(CalcCharData& d) {
  switch (d.blockType) {
    case P::RICHTEXT_COLOR_BASE: return CalcColorBegin(d);
    case P::RICHTEXT_COLOR_END: return CalcColorEnd(d);
    case P::RICHTEXT_LINK_BASE: return CalcLinkBegin(d);
    case P::RICHTEXT_LINK_END: return CalcLinkEnd(d);
    case P::RICHTEXT_UNDER_LINE_BASE: return CalcUnderLineBegin(d);
    case P::RICHTEXT_UNDER_LINE_END: return CalcUnderLineEnd(d);
    case P::RICHTEXT_DELETE_LINE_BASE: return CalcDelLineBegin(d);
    case P::RICHTEXT_DELETE_LINE_END: return CalcDelLineEnd(d);
    case P::RICHTEXT_BOLD_BASE: return CalcBoldBegin(d);
    case P::RICHTEXT_BOLD_END: return CalcBoldEnd(d);
    case P::RICHTEXT_ITALIC_BASE: return CalcItalicBegin(d);
    case P::RICHTEXT_ITALIC_END: return CalcItalicEnd(d);
    case P::RICHTEXT_SIZE_BASE: return CalcFontSizeBegin(d);
    case P::RICHTEXT_SIZE_END: return CalcFontSizeEnd(d);
    default: return false;
  }
}

// Ends the open underline in its old colour and goes on in the new one. With 2 of extra spacing, a
// wire from 0 and the pen at 50, the first piece is 0 to 48 and the next starts at 48, so they
// meet. If the pen has not moved, nothing is produced and the wire keeps starting at the pen.
void PRichText::SplitUnderLine(CalcCharData& d, Color32 colour) {
  if (!d.underWireData) return;
  WireData& wire = *d.underWireData;
  wire.endX = d.charX - m_OffCharX;
  const bool produced = m_Lines[d.linedata].AddWireData(wire, m_LowLineInfo, m_BlockInfo);
  wire.beginX = produced ? d.charX - m_OffCharX : d.charX;
  wire.uColor = colour;
}

bool PRichText::CalcColorBegin(CalcCharData& d) {
  const auto param = m_Parse.param(d.i);
  if (!param) return false;
  if (d.blockLen == P::FIXED_LEN_COLOR_MORPH_BLOCK && param->size() == 16) {
    d.SetColors(HexColor(param->substr(0, 8)), HexColor(param->substr(8, 8)));
  } else if (param->size() >= 8) {
    d.SetColors(HexColor(param->substr(0, 8)), HexColor(param->substr(0, 8)));
  } else {
    return false;
  }
  // Runs after the new colours are set, since the next piece takes its colour from them; the
  // finished piece still uses the one stored in the wire.
  SplitUnderLine(d, d.sclr32);
  return true;
}

// Colours are not stacked: closing an inner colour tag returns to the component's colour, not to
// that of an enclosing tag.
bool PRichText::CalcColorEnd(CalcCharData& d) {
  d.SetColors(m_TColor.ToColor(), m_TColor.ToColor());
  SplitUnderLine(d, m_TColor);
  return true;
}

bool PRichText::CalcLinkBegin(CalcCharData& d) {
  const auto param = m_Parse.param(d.i);
  if (!param) return false;
  LinkData link;
  link.arg = *param;
  link.rect.xMin = d.charX;
  // A link opened before the previous one was closed replaces it, and the earlier one's stretch on
  // this line is not added.
  d.linkData = link;
  return true;
}

bool PRichText::CalcLinkEnd(CalcCharData& d) {
  if (!d.linkData) return false;
  m_Lines[d.linedata].AddLinkData(*d.linkData, d.charX - m_OffCharX);
  d.linkData.reset();
  // Closing a link also ends any colour set inside it.
  d.SetColors(m_TColor.ToColor(), m_TColor.ToColor());
  return true;
}

bool PRichText::CalcUnderLineBegin(CalcCharData& d) {
  // The underline takes the current top colour, while a strike-through always takes the
  // component's colour and so needs no splitting when colours change.
  d.underWireData = WireData{WireType::UnderWire, d.charX, 0, d.sclr32};
  return true;
}

bool PRichText::CalcUnderLineEnd(CalcCharData& d) {
  if (!d.underWireData) return false;
  // The pen stands past the last character's extra spacing, which the wire should not cover.
  d.underWireData->endX = d.charX - m_OffCharX;
  m_Lines[d.linedata].AddWireData(*d.underWireData, m_LowLineInfo, m_BlockInfo);
  d.underWireData.reset();
  return true;
}

bool PRichText::CalcDelLineBegin(CalcCharData& d) {
  d.deleteWireData = WireData{WireType::DeleteWire, d.charX, 0, m_TColor};
  return true;
}

bool PRichText::CalcDelLineEnd(CalcCharData& d) {
  if (!d.deleteWireData) return false;
  d.deleteWireData->endX = d.charX - m_OffCharX;
  m_Lines[d.linedata].AddWireData(*d.deleteWireData, m_LowLineInfo, m_BlockInfo);
  d.deleteWireData.reset();
  return true;
}

bool PRichText::CalcBoldBegin(CalcCharData& d) {
  d.fontStyle = d.fontStyle == 2 ? 3 : 1;
  return true;
}

bool PRichText::CalcBoldEnd(CalcCharData& d) {
  // Removes only the bold part: 3 falls back to 2, 2 stays, and the rest become 0. `CalcItalicEnd`
  // mirrors this.
  d.fontStyle = d.fontStyle == 2 || d.fontStyle == 3 ? 2 : 0;
  return true;
}

bool PRichText::CalcItalicBegin(CalcCharData& d) {
  d.fontStyle = d.fontStyle == 1 ? 3 : 2;
  return true;
}

bool PRichText::CalcItalicEnd(CalcCharData& d) {
  d.fontStyle = d.fontStyle == 1 || d.fontStyle == 3 ? 1 : 0;
  return true;
}

bool PRichText::CalcFontSizeBegin(CalcCharData& d) {
  const auto param = m_Parse.param(d.i);
  if (!param) return false;
  // A number beyond 32 bits yields no value, so such a tag is refused and drawn as text.
  const auto size = P::ParseTagInteger(*param);
  if (!size) return false;
  // An outside text may name any size: none below 1 draws, and one far above
  // what an atlas holds would only fail to render.
  d.fontSize = std::clamp(*size, 1, kMaxRunningSize);
  return true;
}

bool PRichText::CalcFontSizeEnd(CalcCharData& d) {
  d.fontSize = m_FontSize;
  return true;
}

// Expects the key in `m_KeyScratch`, written by `FormatKey` just before. On a miss, `d.charW`
// keeps the glyph advance set by the caller and no slot exists, so `UpdateLines` treats the tag as
// text.
bool PRichText::PrepareSlot(CalcCharData& d, std::int32_t kind) {
  const auto cached = m_AssetDataDict.find(std::string_view(m_KeyScratch));
  if (cached == m_AssetDataDict.end()) return false;
  AssetData& slot = d.assetData.emplace();
  slot.assetPath.assign(m_KeyScratch);
  slot.aType = kind;
  slot.view = cached->second.view;
  slot.sprite = cached->second.sprite;
  slot.width = cached->second.width;
  slot.height = cached->second.height;
  d.charW = slot.width;
  return true;
}

namespace {
// `format` with "{0}" replaced by `value`, as UTF-8, into `out`.
void FormatKey(std::u16string_view format, std::u16string_view value, std::string& out) {
  out.clear();
  const auto append = [&out](std::u16string_view units) {
    for (std::size_t k = 0; k < units.size(); ++k) {
      char32_t c = units[k];
      if (c >= 0xD800 && c <= 0xDBFF && k + 1 < units.size() && units[k + 1] >= 0xDC00 && units[k + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (units[k + 1] - 0xDC00);
        ++k;
      } else if (c >= 0xD800 && c <= 0xDFFF) {
        // An unpaired surrogate has no valid UTF-8 form, so the replacement character stands in.
        c = 0xFFFD;
      }
      char bytes[4];
      out.append(EncodeUtf8(c, bytes));
    }
  };
  const std::size_t at = format.find(u"{0}");
  // With no hole to fill, the format is ignored and the value alone is the key.
  if (at == std::u16string_view::npos) {
    append(value);
    return;
  }
  append(format.substr(0, at));
  append(value);
  append(format.substr(at + 3));
}
}  // namespace

void PRichText::CalcEmote(CalcCharData& d, const CharacterInfo& info) {
  // The fallback width, used if the steps below find no picture; `PrepareSlot` overwrites it on
  // success.
  d.charW = static_cast<float>(info.advance);
  const auto param = m_Parse.param(d.i);
  const auto number = param ? P::ParseTagInteger(*param) : std::nullopt;
  if (!number) return;
  const std::int32_t kind = P::GetEmoteType(*number);
  const bool animated = kind == P::RICHTEXT_ANIM_EMOTE_BASE;
  // The key is built from the parameter's text, not the parsed number, so leading zeros are kept.
  // Numbers in neither emote range take the still image format.
  FormatKey(animated ? animEmotePrefabPathFormat : emotePngPathFormat, *param, m_KeyScratch);
  PrepareSlot(d, animated ? P::RICHTEXT_ANIM_EMOTE_BASE : P::RICHTEXT_EMOTE_BASE);
}

void PRichText::CalcPic(CalcCharData& d, const CharacterInfo& info) {
  d.charW = static_cast<float>(info.advance);
  const auto param = m_Parse.param(d.i);
  if (!param) return;
  FormatKey(u"", *param, m_KeyScratch);
  PrepareSlot(d, P::RICHTEXT_RES_PATH_BASE);
}

void PRichText::CalcCIcon(CalcCharData& d, const CharacterInfo& info) {
  d.charW = static_cast<float>(info.advance);
  const auto param = m_Parse.param(d.i);
  if (!param) return;
  FormatKey(cIconPngPathFormat, *param, m_KeyScratch);
  PrepareSlot(d, P::RICHTEXT_CICON_BASE);
}

void PRichText::CalcNormalChar(CalcCharData& d, const CharacterInfo& info) {
  d.charW = static_cast<float>(info.advance);
}

// Closes the current line at a "\n" or, when wrapping is on, at the character that reaches the
// width. Returns true only when the line overflows the height and the pass must stop; false covers
// both a new line and no break at all.
bool PRichText::CalcNewLine(CalcCharData& d, std::size_t n, float& totalWidth, float& totalHeight) {
  const float available = m_IsCustomWidthToNewLine ? m_CustomWidthToNewLine : m_PassWidth;
  const bool newline = d.c == U'\n';
  const bool wrap = m_HorizontalOverflow == 0 && totalWidth - m_OffCharX >= available;
  if (!wrap && !newline) return false;

  LineData& line = m_Lines[d.linedata];
  // Leaves out the character that caused the break and the spacing before it. With a limit of 100,
  // characters of 10 and spacing 2, the ninth brings the total to 108; 106 reaches the limit, so
  // the line is 108 - 12 - 2 = 94 wide.
  line.width = std::max(totalWidth - d.advanceX - m_OffCharX, 0.0f);
  const float endX = d.charX - m_OffCharX;
  if (d.underWireData) {
    d.underWireData->endX = endX;
    line.AddWireData(*d.underWireData, m_LowLineInfo, m_BlockInfo);
    // The wire stays open and resumes at the next line's left edge; the strike-through and the
    // link below do the same.
    d.underWireData->beginX = 0;
  }
  if (d.deleteWireData) {
    d.deleteWireData->endX = endX;
    line.AddWireData(*d.deleteWireData, m_LowLineInfo, m_BlockInfo);
    d.deleteWireData->beginX = 0;
  }
  if (d.linkData) {
    line.AddLinkData(*d.linkData, endX);
    d.linkData->rect = {};
  }
  totalHeight += line.height;
  if (m_VerticalOverflow == 1) {
    totalHeight += m_LineSpacing;
  } else {
    // With a height of 50, lines of 20 and spacing 5, the second line ends at 45 and is kept; the
    // third would end at 70 and stops the pass.
    if (totalHeight > m_PassHeight) return true;
    totalHeight += m_LineSpacing;
  }
  m_PreferredWidth = std::max(m_PreferredWidth, line.width);
  d.charX = 0;
  if (newline) {
    totalWidth = 0;
    // A "\n" takes no room, so `UpdateLines` leaves the pen at 0 after it.
    d.offcharX = 0;
    d.charW = 0;
  } else {
    // The wrapped character becomes the first on the new line, so its advance already counts
    // there.
    totalWidth = d.advanceX;
  }
  ++m_LineCount;
  // After the last unit there is nothing to put on another line, so none is opened.
  if (d.i < n - 1) NewCurrentLine(d);
  return false;
}

void PRichText::CalcAlign() {
  const platform::gui::RectTransform* rect = rectTransform();
  const platform::engine::Rect r = rect ? rect->rect() : platform::engine::Rect();
  const Vector2 pivot = rect ? rect->pivot() : Vector2{0.5f, 0.5f};
  const float W = r.width, H = r.height;
  // Alignment runs row by row from 0 at top left to 8 at bottom right: 5 is row 1, column 2, the
  // middle right.
  const int row = m_Alignment / 3, column = m_Alignment % 3;
  // Local space has its origin at the pivot, so this is the rectangle's top edge. With height 100,
  // a centred pivot and text 60 high, the top is 50, 30 or 10 for the three rows. Taller text
  // would start above the edge, and `std::min` holds it at the top instead.
  float top = (1 - pivot.y) * H;
  if (row == 1) top = std::min(top, top - (H - m_PreferredHeight) / 2);
  if (row == 2) top = std::min(top, top - (H - m_PreferredHeight));
  for (std::size_t k = 0; k < m_LineCount; ++k) {
    LineData& line = m_Lines[k];
    line.x = column == 0   ? -pivot.x * W
             : column == 1 ? (W - line.width) / 2 - pivot.x * W
                           : W - line.width - pivot.x * W;
    line.y = top;
    line.OnFinish();
    top -= line.height + m_LineSpacing;
  }
}

// Only reads the finished lines, so the mesh can be rebuilt without a new layout pass. `k` starts
// at 0 to match the cleared mesh and runs on through all lines.
void PRichText::OnPopulateMesh(VertexHelper& mesh) {
  mesh.Clear();
  int k = 0;
  for (std::size_t i = 0; i < m_LineCount; ++i) m_Lines[i].OnPopulateCharMesh(mesh, k, m_IsNeedOutLine, m_OutLineColor);
  m_IsPopulateMeshDone = true;
}

}  // namespace ui
