// The rich-text graphic: a markup text (UTF-8) laid out into lines of glyph,
// underline and strike-through quads, link rectangles and slots for inline
// pictures and views, drawn from its font's atlas, with clicks on links
// reported to `onLinkClick`. It owns its lines, its parse result and a cache
// of the pictures and views loaded for it (kept for its life); every buffer
// is reused, so a warm layout and mesh allocate nothing. Engine component on
// a UI object; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/PDelegateUtil.h"
#include "framework/data/TypeKey.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/gui/Assets.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/ILayoutElement.h"
#include "ui/PRichTextParser.h"

namespace ui {

class PRichText : public platform::gui::MaskableGraphic,
                  public platform::gui::ILayoutElement,
                  public platform::gui::IPointerClickHandler,
                  public platform::gui::IPointerDownHandler,
                  public platform::gui::IPointerUpHandler,
                  public platform::gui::IBeginDragHandler,
                  public platform::gui::IDragHandler,
                  public platform::gui::IEndDragHandler {
 public:
  using Color = platform::engine::Color;
  using Color32 = platform::gui::Color32;
  using Vector2 = platform::engine::Vector2;
  using Vector3 = platform::engine::Vector3;
  using Font = platform::gui::Font;
  using CharacterInfo = platform::gui::CharacterInfo;
  using FontStyle = platform::gui::FontStyle;

  enum class CharType : std::int32_t { Normal = 0, UnderWire = 1, DeleteWire = 2 };
  enum class WireType : std::int32_t { UnderWire = 0, DeleteWire = 1 };

  struct Vertex {
    Vector3 position;
    Color32 color;
    Vector2 uv;
  };
  // One quad, corners top-left, top-right, bottom-right, bottom-left.
  struct CharData {
    CharType cType = CharType::Normal;
    std::array<Vertex, 4> vertices{};
  };
  // One inline picture or view. The record in the cache holds what loaded;
  // a line's slot refers to the cached record by its key.
  struct AssetData {
    std::string assetPath;
    std::int32_t aType = 0;
    platform::engine::ObjectRef<platform::engine::GameObject> view;  // animated emotes
    std::shared_ptr<platform::gui::Sprite> sprite;                   // pictures
    float x = 0, y = 0, width = 0, height = 0;
  };
  struct WireData {
    WireType wireType = WireType::UnderWire;
    float beginX = 0, endX = 0;
    Color32 uColor;
  };
  // Minimum edges inside, maximum edges outside.
  struct LinkRect {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool Contains(Vector2 p) const { return p.x >= xMin && p.x < xMax && p.y >= yMin && p.y < yMax; }
  };
  struct LinkData {
    LinkRect rect;
    std::u16string_view arg;  // into the parsed text, valid until the next parse
    std::string argUtf8() const;
  };
  struct LineData {
    float x = 0, y = 0, z = 0;
    float width = 0, height = 0;
    float charMaxHeight = 0, charMinY = 0, charMaxY = 0;
    std::vector<CharData> charDatas;
    std::vector<AssetData> assetDatas;
    std::vector<LinkData> linkDatas;

    void Reset(float minimumHeight);
    void AddCharData(char32_t c, const CharacterInfo& info, float x0, float x1, Color32 top, Color32 bottom);
    bool AddWireData(const WireData& wire, const CharacterInfo& lowLine, const CharacterInfo& block);
    void AddAssetData(const AssetData& slot, float atX);
    void AddLinkData(const LinkData& link, float endX);
    void OnFinish();
    void OnPopulateCharMesh(platform::gui::VertexHelper& mesh, int& k, bool outline, Color32 outlineColor) const;
  };

  // Settings.
  fw::PDelegateUtil::StringDelegate onLinkClick;
  static constexpr const char* m_RefHeightGoName = "MoxRichTextRefHeightGo";

  const std::string& text() const { return m_Text; }
  void SetText(std::string value);
  const std::shared_ptr<Font>& font() const { return m_Font; }
  void SetFont(std::shared_ptr<Font> value);
  Color color() const { return m_TColor.ToColor(); }
  void SetColorValue(Color value);
  int fontSize() const { return m_FontSize; }
  void SetFontSize(int value);
  float lineHeght() const { return m_LineHeght; }
  void SetLineHeght(float value);
  float lineSpacing() const { return m_LineSpacing; }
  void SetLineSpacing(float value);
  float offCharX() const { return m_OffCharX; }
  void SetOffCharX(float value);
  int maxChars() const { return m_MaxChars; }
  void SetMaxChars(int value);
  bool isAutoAdaptiveWidthHeight() const { return m_IsAutoAdaptiveWidthHeight; }
  void SetIsAutoAdaptiveWidthHeight(bool value);
  bool isCustomWidthToNewLine() const { return m_IsCustomWidthToNewLine; }
  void SetIsCustomWidthToNewLine(bool value);
  float customWidthToNewLine() const { return m_CustomWidthToNewLine; }
  void SetCustomWidthToNewLine(float value);
  bool isNeedOutLine() const { return m_IsNeedOutLine; }
  void SetIsNeedOutLine(bool value);
  Color outLineColor() const { return m_OutLineColor.ToColor(); }
  void SetOutLineColor(Color value);
  int horizontalOverflow() const { return m_HorizontalOverflow; }
  void SetHorizontalOverflow(int value);
  int verticalOverflow() const { return m_VerticalOverflow; }
  void SetVerticalOverflow(int value);
  bool enableRichText() const { return m_EnableRichText; }
  void SetEnableRichText(bool value);
  int alignment() const { return m_Alignment; }
  void SetAlignment(int value);

  // Read-only results.
  std::size_t lineCount() const { return m_LineCount; }
  const LineData& lineAt(std::size_t i) const { return m_Lines[i]; }
  std::u16string_view parsedText() const;
  const PRichTextParseResult& parseResult() const { return m_Parse; }
  const std::map<std::string, AssetData, std::less<>>& assetDataDict() const { return m_AssetDataDict; }
  Color32 tColor32() const { return m_TColor; }

  std::shared_ptr<platform::engine::Texture2D> mainTexture() const override;

  // Layout element.
  float minWidth() const override { return 0; }
  float minHeight() const override { return 0; }
  float preferredWidth() const override { return m_PreferredWidth; }
  float preferredHeight() const override { return m_PreferredHeight; }
  float flexibleWidth() const override { return -1; }
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}

  // The layout pass, the parse and the asset steps.
  void UpdateLines();
  void ParseText();
  void PreLoadAsset();
  void LoadAssetWithView(const std::string& key);
  void LoadAssetWithSprite(const std::string& key);
  void UpdateAssetGo();
  void ClearAssetGo();
  bool IsAssetDataDictContainKeyWithPath(std::string_view key) const;
  void AddAssetDataToAssetDataDict(AssetData record, std::int32_t kind);
  void FontTextureRebuilt(Font& font);

  // The pending-load registry, shared by all components: each request is
  // registered under a process-wide ticket before the loader is asked.
  static void SetLoadingAssetForPRichText(std::uint32_t resId, PRichText* component, std::string key);
  static void OnLoadedAssetPRichTextWithResID(std::uint32_t resId, std::optional<AssetData> record, float width,
                                              float height, std::int32_t kind);
  static std::size_t PendingLoadCount();

  // Pointer input.
  void OnPointerClick(platform::gui::PointerEventData& eventData) override;
  void OnPointerDown(platform::gui::PointerEventData&) override {}
  void OnPointerUp(platform::gui::PointerEventData&) override {}
  void OnBeginDrag(platform::gui::PointerEventData&) override { m_IsDrag = true; }
  void OnDrag(platform::gui::PointerEventData&) override {}
  void OnEndDrag(platform::gui::PointerEventData&) override { m_IsDrag = false; }

  // Lines, quads, slots and links as text, numbers in their shortest form.
  std::string DumpLayout() const;
  std::string ReportState() const override;

  // Scene files author the settings before the component starts: they are
  // stored as they stand, and Start lays them out.
  static void RegisterSceneFields();

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnPopulateMesh(platform::gui::VertexHelper& mesh) override;
  void OnRectTransformDimensionsChange() override;

 private:
  struct CalcCharData;
  using Handler = bool (PRichText::*)(CalcCharData&);

  // Tag handlers: true when the tag was taken.
  bool CalcColorBegin(CalcCharData& d);
  bool CalcColorEnd(CalcCharData& d);
  bool CalcUnderLineBegin(CalcCharData& d);
  bool CalcUnderLineEnd(CalcCharData& d);
  bool CalcDelLineBegin(CalcCharData& d);
  bool CalcDelLineEnd(CalcCharData& d);
  bool CalcLinkBegin(CalcCharData& d);
  bool CalcLinkEnd(CalcCharData& d);
  bool CalcBoldBegin(CalcCharData& d);
  bool CalcBoldEnd(CalcCharData& d);
  bool CalcItalicBegin(CalcCharData& d);
  bool CalcItalicEnd(CalcCharData& d);
  bool CalcFontSizeBegin(CalcCharData& d);
  bool CalcFontSizeEnd(CalcCharData& d);
  bool RunTagHandler(CalcCharData& d);
  // Character handlers set charW (and a slot when the picture is cached).
  void CalcEmote(CalcCharData& d, const CharacterInfo& info);
  void CalcPic(CalcCharData& d, const CharacterInfo& info);
  void CalcCIcon(CalcCharData& d, const CharacterInfo& info);
  void CalcNormalChar(CalcCharData& d, const CharacterInfo& info);
  bool PrepareSlot(CalcCharData& d, std::int32_t kind);
  bool CalcNewLine(CalcCharData& d, std::size_t n, float& totalWidth, float& totalHeight);
  void CalcAlign();
  void SplitUnderLine(CalcCharData& d, Color32 colour);
  LineData& NewCurrentLine(CalcCharData& d);
  void LoadAsset(const std::string& key, bool view);
  void DestroyRegistryEntries();
  void SetDirtyLayout() { UpdateLines(); }

  std::string m_Text;
  std::shared_ptr<Font> m_Font;
  int m_FontSize = 28;
  float m_LineHeght = 40;
  float m_LineSpacing = 0;
  float m_OffCharX = 8;
  int m_MaxChars = 1000;
  bool m_IsCustomWidthToNewLine = false;
  float m_CustomWidthToNewLine = 100;
  bool m_IsNeedOutLine = false;
  Color32 m_OutLineColor{0, 0, 0, 255};
  Color32 m_TColor{0, 0, 0, 255};
  bool m_IsAutoAdaptiveWidthHeight = false;
  int m_HorizontalOverflow = 0;
  int m_VerticalOverflow = 0;
  int m_Alignment = 0;
  bool m_EnableRichText = true;

  // Lines: the first m_LineCount of m_Lines; the rest keep their capacity.
  std::vector<LineData> m_Lines;
  std::size_t m_LineCount = 0;
  std::map<std::string, AssetData, std::less<>> m_AssetDataDict;
  float m_PreferredHeight = 0;
  float m_PreferredWidth = 0;
  std::u16string m_Units;  // the text as UTF-16, reused
  PRichTextParseResult m_Parse;
  bool m_HasParsedText = false;
  std::vector<std::string> m_PreLoadKeys;  // reused across parses
  std::string m_KeyScratch;
  CharacterInfo m_LowLineInfo, m_BlockInfo;
  // The rect's size as the pass began: it cannot change during the pass.
  float m_PassWidth = 0, m_PassHeight = 0;
  bool m_IsFontTextureDirty = false;
  bool m_IsPopulateMeshDone = false;
  bool m_IsDrag = false;
  bool m_Subscribed = false;
};

}  // namespace ui

FW_TYPE_KEY(ui::PRichText, "PRichText");
