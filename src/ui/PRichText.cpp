// The rich text's properties, parse, asset loading, asset objects, link clicks
// and dump. The layout pass and the mesh are in PRichTextLayout.cpp.
#include "ui/PRichText.h"

#include <algorithm>
#include <exception>

#include "framework/PAssetIdentify.h"
#include "framework/text/Utf16.h"
#include "platform/engine/ComponentFields.h"
#include "platform/engine/Debug.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/ShortestNumber.h"
#include "platform/gui/RectTransform.h"
#include "ui/UIExtend.h"
#include "ui/UIHelper.h"
#include "ui/UIPRichTextBinder.h"
#include "ui/UIResLoaderManager.h"

namespace ui {

using platform::engine::GameObject;
using platform::engine::ObjectRef;
using platform::engine::ShortestNumber;
using platform::gui::RectTransform;
using P = PRichTextParser;

namespace {

// One request still waiting for its loader. The component is held as an ObjectRef rather than a
// raw pointer because it may be destroyed before the asset arrives; the completion resolves it
// again and drops the result when nothing is there.
struct PendingLoad {
  ObjectRef<PRichText> component;
  std::string key;
};

// Request tickets: distinct among pending loads whatever ids the installed
// loaders answer, and registered before the loader is asked, so that a load
// completing inside its request pairs right too.
// Never destroyed: components that go at exit still leave it.
std::map<std::uint32_t, PendingLoad>& Registry() {
  static auto* registry = new std::map<std::uint32_t, PendingLoad>();
  return *registry;
}

// Zero is skipped when the counter wraps: after 0xFFFFFFFF the increment gives 0 and the second
// one gives 1, so a ticket is nonzero.
std::uint32_t NextTicket() {
  static std::uint32_t last = 0;
  if (++last == 0) ++last;
  return last;
}

// What the content catalog refuses as a key: such a load arrives empty.
bool RefusedKey(std::string_view key) {
  // Refuses the empty key, a leading slash, and a backslash or NUL anywhere. The size test further
  // down guards the read of key[1] for one-character keys.
  if (key.empty() || key.front() == '/' || key.find('\\') != std::string_view::npos ||
      key.find('\0') != std::string_view::npos)
    return true;
  if (key.size() > 1 && key[1] == ':') return true;
  // Walks the key one segment at a time and refuses only a segment that is exactly two dots:
  // "a/../b" is refused, "a..b/c" passes. With no further slash, find gives npos and min turns it
  // into the key's size, so the last segment is checked too: in "a/.." the second round compares
  // the text from 2 to 4.
  for (std::size_t at = 0; at <= key.size();) {
    const std::size_t end = std::min(key.find('/', at), key.size());
    if (key.substr(at, end - at) == "..") return true;
    at = end + 1;
  }
  return false;
}

}  // namespace

// Returns an owned copy, which outlives the next parse; the view in arg does not.
std::string PRichText::LinkData::argUtf8() const { return fw::Utf16ToUtf8(arg); }

// Properties ---------------------------------------------------------------------

void PRichText::SetText(std::string value) {
  // The parse must come before the layout, which works on its result. Setters that change only
  // measurements or placement skip the parse and call UpdateLines alone; this one, the colour, the
  // character limit and the markup switch run both.
  m_Text = std::move(value);
  ParseText();
  UpdateLines();
}

void PRichText::SetFont(std::shared_ptr<Font> value) {
  m_Font = std::move(value);
  UpdateLines();
}

void PRichText::SetColorValue(Color value) {
  m_TColor = Color32::FromColor(value);
  ParseText();
  UpdateLines();
}

void PRichText::SetFontSize(int value) {
  // The floor of 1 is repeated in RegisterSceneFields, which writes the member without passing
  // here.
  m_FontSize = std::max(value, 1);
  UpdateLines();
}

void PRichText::SetLineHeght(float value) {
  m_LineHeght = value;
  UpdateLines();
}

void PRichText::SetLineSpacing(float value) {
  m_LineSpacing = value;
  UpdateLines();
}

void PRichText::SetOffCharX(float value) {
  m_OffCharX = value;
  UpdateLines();
}

void PRichText::SetMaxChars(int value) {
  // ParseText casts this limit to an unsigned size, where a negative number would turn into a huge
  // one and lift the limit, hence the floor of 0.
  m_MaxChars = std::max(value, 0);
  ParseText();
  UpdateLines();
}

void PRichText::SetIsAutoAdaptiveWidthHeight(bool value) {
  m_IsAutoAdaptiveWidthHeight = value;
  UpdateLines();
}

void PRichText::SetIsCustomWidthToNewLine(bool value) {
  m_IsCustomWidthToNewLine = value;
  UpdateLines();
}

void PRichText::SetCustomWidthToNewLine(float value) {
  m_CustomWidthToNewLine = value;
  UpdateLines();
}

void PRichText::SetIsNeedOutLine(bool value) {
  m_IsNeedOutLine = value;
  UpdateLines();
}

void PRichText::SetOutLineColor(Color value) {
  m_OutLineColor = Color32::FromColor(value);
  // With the outline off, the colour is just stored. Nothing is lost, as switching the outline on
  // goes through SetIsNeedOutLine, which lays out again.
  if (m_IsNeedOutLine) UpdateLines();
}

void PRichText::SetHorizontalOverflow(int value) {
  m_HorizontalOverflow = value;
  UpdateLines();
}

void PRichText::SetVerticalOverflow(int value) {
  m_VerticalOverflow = value;
  UpdateLines();
}

void PRichText::SetEnableRichText(bool value) {
  m_EnableRichText = value;
  ParseText();
  UpdateLines();
}

void PRichText::SetAlignment(int value) {
  m_Alignment = value;
  UpdateLines();
}

// Goes by the flag because ParseText leaves the previous result in m_Parse when the text becomes
// empty.
std::u16string_view PRichText::parsedText() const {
  return m_HasParsedText ? std::u16string_view(m_Parse.parsedText()) : std::u16string_view();
}

std::shared_ptr<platform::engine::Texture2D> PRichText::mainTexture() const {
  // The font's atlas comes first because the glyph quads carry uvs into it; the graphic's own
  // material and then the white texture stand in while there is no font, or its material has no
  // texture.
  if (m_Font) {
    const auto& fontMaterial = m_Font->material();
    if (fontMaterial && fontMaterial->mainTexture) return fontMaterial->mainTexture;
  }
  if (material && material->mainTexture) return material->mainTexture;
  return whiteTexture();
}

// Parse and assets ---------------------------------------------------------------

void PRichText::ParseText() {
  // Empty text skips the parser and the loads, and only lowers the flag. Code that reads m_Parse
  // has to check m_HasParsedText first, or it sees the text before.
  if (m_Text.empty()) {
    m_HasParsedText = false;
    return;
  }
  fw::Utf8ToUtf16Replacing(m_Text, m_Units);
  // The limit counts UTF-16 units of the raw text, before parsing, so markup uses it up as well
  // and a character outside the basic plane costs two. With a limit of 1 and a text that starts
  // with a surrogate pair, the cut falls between the halves and moves back to 0.
  std::size_t cut = std::min(m_Units.size(), static_cast<std::size_t>(m_MaxChars));
  // The cut never leaves half a surrogate pair behind.
  if (cut > 0 && cut < m_Units.size() && m_Units[cut - 1] >= 0xD800 && m_Units[cut - 1] <= 0xDBFF &&
      m_Units[cut] >= 0xDC00 && m_Units[cut] <= 0xDFFF)
    --cut;
  P::Parse(std::u16string_view(m_Units).substr(0, cut), m_EnableRichText, m_Parse);
  m_HasParsedText = true;
  PreLoadAsset();
}

void PRichText::PreLoadAsset() {
  // The keys are copied first: a load that completes inside its request lays
  // out again, which must not see the list change under it.
  const std::size_t count = m_Parse.preloadCount();
  // The list only grows, so strings from a longer earlier parse may remain past count. Loops must
  // stop at count, not at the vector's size.
  if (m_PreLoadKeys.size() < count) m_PreLoadKeys.resize(count);
  std::vector<bool> views(count);
  for (std::size_t k = 0; k < count; ++k) {
    const auto preload = m_Parse.preloadAt(k);
    m_PreLoadKeys[k] = fw::Utf16ToUtf8(preload.key);
    views[k] = preload.kind == P::RICHTEXT_ANIM_EMOTE_BASE;
  }
  for (std::size_t k = 0; k < count; ++k) {
    // A local copy, since LoadAsset takes a reference and a nested parse could resize or overwrite
    // m_PreLoadKeys during the call.
    const std::string key = m_PreLoadKeys[k];
    if (views[k]) {
      LoadAssetWithView(key);
    } else {
      LoadAssetWithSprite(key);
    }
    // A load that completes at once runs layout code inside the call; if the component was
    // destroyed by then, the remaining keys are dropped without touching its members.
    if (IsDestroyed()) return;
  }
}

void PRichText::LoadAssetWithView(const std::string& key) { LoadAsset(key, true); }

void PRichText::LoadAssetWithSprite(const std::string& key) { LoadAsset(key, false); }

void PRichText::LoadAsset(const std::string& key, bool view) {
  // The callbacks capture the ticket alone, neither the component nor the loader's own id, so a
  // late answer finds its component through the registry or finds nothing.
  const std::uint32_t ticket = NextTicket();
  SetLoadingAssetForPRichText(ticket, this, key);
  // A refused key still goes through the normal completion, which removes the entry registered
  // just above; returning directly would leave it pending. The kind of 0 is not used, as an empty
  // record ends there.
  if (RefusedKey(key)) {
    OnLoadedAssetPRichTextWithResID(ticket, std::nullopt, 0, 0, 0);
    return;
  }
  try {
    UIResLoaderManager* manager = UIResLoaderManager::Instance();
    if (view) {
      manager->LoadViewAsync(key, [ticket](std::uint32_t, GameObject* loaded) {
        if (!loaded) return OnLoadedAssetPRichTextWithResID(ticket, std::nullopt, 0, 0, P::RICHTEXT_ANIM_EMOTE_BASE);
        // The view's size is read from the loaded object itself; AddAssetDataToAssetDataDict may
        // scale it later to the reference child.
        const platform::engine::Rect r = RectTransform::RectOf(loaded);
        AssetData record;
        record.view = loaded;
        OnLoadedAssetPRichTextWithResID(ticket, std::move(record), r.width, r.height, P::RICHTEXT_ANIM_EMOTE_BASE);
      });
    } else {
      manager->LoadSpriteAsync(key, [ticket](std::uint32_t, std::shared_ptr<Sprite> loaded) {
        auto picture = loaded ? UIExtend::ImageSpriteOf(loaded) : nullptr;
        if (!picture) return OnLoadedAssetPRichTextWithResID(ticket, std::nullopt, 0, 0, P::RICHTEXT_EMOTE_BASE);
        AssetData record;
        record.sprite = picture;
        // The sizes are read through picture, which keeps its own reference to the sprite, so
        // moving the record in the same call does not disturb them.
        OnLoadedAssetPRichTextWithResID(ticket, std::move(record), picture->rect.width, picture->rect.height,
                                        P::RICHTEXT_EMOTE_BASE);
      });
    }
  } catch (const std::exception& e) {
    // Nothing leaves a setter: the load counts as one that arrived empty.
    platform::engine::Debug::LogError(std::string("rich text: loading \"") + key + "\" failed: " + e.what());
    // If the callback had already run before the exception, its entry is gone and this second
    // completion returns at the lookup.
    OnLoadedAssetPRichTextWithResID(ticket, std::nullopt, 0, 0, 0);
  }
}

void PRichText::SetLoadingAssetForPRichText(std::uint32_t resId, PRichText* component, std::string key) {
  Registry()[resId] = PendingLoad{component, std::move(key)};
}

// Ends a request, whether it succeeded or not. The entry is taken out first, because caching the
// record lays the text out again and may reach the registry. An unknown ticket, a component that
// is gone, or an empty record ends here without a layout. When two requests for one key both
// succeed, the first record stays and the second is dropped.
void PRichText::OnLoadedAssetPRichTextWithResID(std::uint32_t resId, std::optional<AssetData> record, float width,
                                                float height, std::int32_t kind) {
  auto& registry = Registry();
  const auto found = registry.find(resId);
  if (found == registry.end()) return;
  PRichText* component = found->second.component.Get();
  std::string key = std::move(found->second.key);
  registry.erase(found);
  if (!component || component->IsDestroyed() || !record) return;
  if (component->IsAssetDataDictContainKeyWithPath(key)) return;
  record->assetPath = std::move(key);
  record->width = width;
  record->height = height;
  component->AddAssetDataToAssetDataDict(std::move(*record), kind);
}

std::size_t PRichText::PendingLoadCount() { return Registry().size(); }

// Also sweeps out entries whose component no longer resolves, not just those of this one. The
// iterator continues from what erase returns, since the erased one is invalid.
void PRichText::DestroyRegistryEntries() {
  auto& registry = Registry();
  for (auto it = registry.begin(); it != registry.end();) {
    PRichText* owner = it->second.component.Get();
    it = owner == nullptr || owner == this ? registry.erase(it) : std::next(it);
  }
}

// The map's transparent comparator lets the view be looked up without building a string.
bool PRichText::IsAssetDataDictContainKeyWithPath(std::string_view key) const {
  return m_AssetDataDict.find(key) != m_AssetDataDict.end();
}

// Stores a loaded record under its path and lays the text out again, so that its slot can be
// filled. Only views are scaled, to the height of the first child named m_RefHeightGoName;
// pictures keep their own size.
void PRichText::AddAssetDataToAssetDataDict(AssetData record, std::int32_t kind) {
  record.aType = kind;
  if (kind == P::RICHTEXT_ANIM_EMOTE_BASE) {
    GameObject* object = gameObject();
    for (int k = 0; object && k < object->childCount(); ++k) {
      GameObject* child = object->GetChild(k);
      if (child->name() != m_RefHeightGoName) continue;
      const float childHeight = RectTransform::RectOf(child).height;
      // A view of no height has no scale to take from the child: it keeps its size.
      if (record.height != 0) {
        // The width goes first because it needs the old height. A view of 100 by 80 with a child
        // 40 high becomes 100 * (40 / 80) = 50 wide and 40 high, keeping its proportions.
        record.width = record.width * (childHeight / record.height);
        record.height = childHeight;
      }
      break;
    }
  }
  // The key is copied out because the record, path included, is moved into the map in the next
  // statement.
  std::string key = record.assetPath;
  m_AssetDataDict.emplace(std::move(key), std::move(record));
  UpdateLines();
}

// Removes the objects that UpdateAssetGo made, recognised by their PAssetIdentify component; other
// children, such as the reference-height child, stay unless they carry it too. The component's own
// object is skipped even if marked.
void PRichText::ClearAssetGo() {
  GameObject* own = gameObject();
  if (!own) return;
  std::vector<GameObject*> all;
  own->GetHierarchy(all, false);
  for (GameObject* object : all) {
    if (object == own || !object->activeInHierarchy() || object->IsDestroyed()) continue;
    if (object->GetComponent<fw::PAssetIdentify>()) platform::engine::Object::Destroy(object);
  }
}

// Rebuilds the inline objects from the current lines: the old ones are cleared, then each slot
// gets a clone of its view or a new Image. At the end the rect may be fitted to the preferred
// size.
void PRichText::UpdateAssetGo() {
  ClearAssetGo();
  GameObject* own = gameObject();
  for (std::size_t l = 0; l < m_LineCount; ++l) {
    const LineData& line = m_Lines[l];
    for (const AssetData& slot : line.assetDatas) {
      GameObject* made = nullptr;
      if (slot.aType == P::RICHTEXT_ANIM_EMOTE_BASE) {
        // The slot refers to the view without keeping it alive; when the view is gone the slot
        // stays empty until a later rebuild.
        GameObject* view = slot.view.Get();
        if (!view) continue;
        made = platform::engine::Object::Instantiate(view);
        if (!made) continue;
        if (!made->GetComponent<RectTransform>()) made->AddComponent<RectTransform>();
      } else {
        made = GameObject::Create(slot.assetPath);
        made->AddComponent<RectTransform>();
        made->AddComponent<platform::gui::Image>()->SetSprite(slot.sprite);
      }
      // This mark is what ClearAssetGo looks for. Without it the object would survive the next
      // rebuild and pile up beside its replacement. A view that brings its own mark gets no second
      // one.
      if (!made->GetComponent<fw::PAssetIdentify>()) made->AddComponent<fw::PAssetIdentify>();
      made->SetParent(own);
      RectTransform* rect = made->GetComponent<RectTransform>();
      rect->SetPivot({0.5f, 0.5f});
      // Both anchors sit on the same point, the parent's top-left corner, so the size delta is the
      // full size of the slot and does not stretch with the parent.
      rect->SetAnchorMin({0, 1});
      rect->SetAnchorMax({0, 1});
      rect->SetSizeDelta({slot.width, slot.height});
      // Scale and position are set after SetParent because both are relative to the parent. With
      // the pivot in the middle, the slot's x and y place the object's centre.
      made->transform().localScale = {1, 1, 1};
      made->transform().localPosition = {slot.x, slot.y, line.z};
    }
  }
  if (!m_IsAutoAdaptiveWidthHeight) return;
  RectTransform* rect = rectTransform();
  if (!rect) return;
  const platform::engine::Rect r = rect->rect();
  float width = r.width, height = r.height;
  // Only an axis whose overflow mode is 1, "Overflow" in the scene names, follows the text. With
  // horizontal 0 and vertical 1, a rect of 300 by 120 and a preferred height of 96 ends as 300 by
  // 96.
  if (m_HorizontalOverflow == 1) width = m_PreferredWidth;
  if (m_VerticalOverflow == 1) height = m_PreferredHeight;
  // Each axis is written only when it differs, because a size change leads back to UpdateLines
  // through OnRectTransformDimensionsChange; writing an equal size could start needless layouts.
  if (width != r.width) rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width);
  if (height != r.height) rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
}

void PRichText::FontTextureRebuilt(Font& font) {
  // Listeners hear of rebuilds of any font, so others are filtered out. Only a flag is raised
  // here: several rebuilds before the next Update cost one layout.
  if (m_Font && m_Font.get() == &font) m_IsFontTextureDirty = true;
}

// Lifecycle ------------------------------------------------------------------------

void PRichText::Start() {
  // The built-in font is taken only when neither a setter nor a copied component supplied one.
  if (!m_Font) m_Font = Font::GetBuiltinFont();
  // Subscribed before the first layout, so a rebuild of the atlas caused by that layout is noticed
  // too. The second argument is the key under which OnDestroy removes the listener.
  Font::textureRebuilt.AddListener([this](Font& font) { FontTextureRebuilt(font); }, this);
  m_Subscribed = true;
  // Scene fields were stored without any parse or layout; this call runs both. SetText takes its
  // argument by value, so passing the member itself is fine.
  SetText(m_Text);
}

void PRichText::Update() {
  if (m_IsPopulateMeshDone) {
    // Both flags are lowered before their work, so that if the work raises one again it is kept
    // for a later check instead of being wiped.
    m_IsPopulateMeshDone = false;
    UpdateAssetGo();
  }
  if (m_IsFontTextureDirty) {
    m_IsFontTextureDirty = false;
    UpdateLines();
  }
}

void PRichText::OnDestroy() {
  // A component destroyed before Start never subscribed. For the others the listener must go, as
  // its lambda holds a raw this.
  if (m_Subscribed) Font::textureRebuilt.RemoveListener(this);
  m_Subscribed = false;
  ClearAssetGo();
  // The lines beyond m_LineCount count as unused, so zero hides them all from the click scan and
  // the dump without freeing their buffers.
  m_LineCount = 0;
  m_AssetDataDict.clear();
  onLinkClick = nullptr;
  DestroyRegistryEntries();
}

void PRichText::OnRectTransformDimensionsChange() {
  UpdateLines();
  MaskableGraphic::OnRectTransformDimensionsChange();
}

// Pointer --------------------------------------------------------------------------

void PRichText::OnPointerClick(platform::gui::PointerEventData& eventData) {
  // m_IsDrag is up from OnBeginDrag to OnEndDrag, so a click reported during a drag does not open
  // a link.
  if (!onLinkClick || m_IsDrag) return;
  platform::engine::Camera* camera = VT::UIHelper::GetUICamera();
  if (!camera) return;
  const RectTransform* rect = rectTransform();
  Vector2 local;
  if (!rect || !platform::gui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, eventData.position,
                                                                                       camera, local))
    return;
  // The argument is copied and the scan ended before the call: a handler that
  // sets the text rebuilds the lines under it.
  std::optional<std::string> arg;
  for (std::size_t l = 0; l < m_LineCount && !arg; ++l) {
    for (const LinkData& link : m_Lines[l].linkDatas) {
      // The first match in line order wins. Maximum edges are outside, so where one link ends at x
      // = 10 and the next begins there, a click at 10 belongs to the second.
      if (link.rect.Contains(local)) {
        arg = link.argUtf8();
        break;
      }
    }
  }
  if (!arg) return;
  // A copy is called because the handler may replace onLinkClick or destroy the component, whose
  // OnDestroy clears it, while it is still running.
  const auto handler = onLinkClick;
  handler(*arg);
}

// Dump -----------------------------------------------------------------------------

namespace {
void AppendVertex(std::string& out, const PRichText::Vertex& v) {
  out += " (" + ShortestNumber(v.position.x) + "," + ShortestNumber(v.position.y) + "," +
         ShortestNumber(v.position.z) + " #" + std::to_string(v.color.r) + "," + std::to_string(v.color.g) + "," +
         std::to_string(v.color.b) + "," + std::to_string(v.color.a) + " " + ShortestNumber(v.uv.x) + "," +
         ShortestNumber(v.uv.y) + ")";
}
}  // namespace

std::string PRichText::DumpLayout() const {
  // Indexed by the number of the CharType, so a new type needs its name at the same position.
  static constexpr const char* kTypes[] = {"glyph", "under", "delete"};
  std::string out = "preferred " + ShortestNumber(m_PreferredWidth) + "x" + ShortestNumber(m_PreferredHeight) +
                    " lines " + std::to_string(m_LineCount) + "\n";
  for (std::size_t l = 0; l < m_LineCount; ++l) {
    const LineData& line = m_Lines[l];
    out += "line " + std::to_string(l) + " x=" + ShortestNumber(line.x) + " y=" + ShortestNumber(line.y) +
           " w=" + ShortestNumber(line.width) + " h=" + ShortestNumber(line.height) +
           " charMaxHeight=" + ShortestNumber(line.charMaxHeight) + " charMinY=" + ShortestNumber(line.charMinY) +
           "\n";
    for (const CharData& quad : line.charDatas) {
      out += std::string("  ") + kTypes[static_cast<int>(quad.cType)];
      for (const Vertex& v : quad.vertices) AppendVertex(out, v);
      out += "\n";
    }
    for (const AssetData& slot : line.assetDatas) {
      out += "  slot " + slot.assetPath + " kind=" + std::to_string(slot.aType) + " at " + ShortestNumber(slot.x) +
             "," + ShortestNumber(slot.y) + " size " + ShortestNumber(slot.width) + "x" +
             ShortestNumber(slot.height) + "\n";
    }
    for (const LinkData& link : line.linkDatas) {
      out += "  link " + link.argUtf8() + " " + ShortestNumber(link.rect.xMin) + "," + ShortestNumber(link.rect.yMin) +
             " " + ShortestNumber(link.rect.xMax) + "," + ShortestNumber(link.rect.yMax) + "\n";
    }
  }
  return out;
}

std::string PRichText::ReportState() const {
  std::size_t links = 0;
  // Counts the link rectangles held by the lines in use; lines past m_LineCount may still hold old
  // ones.
  for (std::size_t l = 0; l < m_LineCount; ++l) links += m_Lines[l].linkDatas.size();
  return "lines=" + std::to_string(m_LineCount) + " preferred=" + ShortestNumber(m_PreferredWidth) + "x" +
         ShortestNumber(m_PreferredHeight) + " links=" + std::to_string(links);
}

// Scene files ------------------------------------------------------------------------

void PRichText::RegisterSceneFields() {
  using platform::engine::ComponentFields;
  // The first function reads the settings from a scene file, the second copies them between
  // components. Both write members directly, so nothing is laid out before Start. A new setting
  // has to be added to each.
  platform::engine::RegisterComponentFields<PRichText>(
      "PRichText",
      [](PRichText& r, const ComponentFields& f) {
        f.Get("m_Text", r.m_Text);
        f.Get("m_FontSize", r.m_FontSize);
        r.m_FontSize = std::max(r.m_FontSize, 1);
        f.Get("m_LineHeght", r.m_LineHeght);
        f.Get("m_LineSpacing", r.m_LineSpacing);
        f.Get("m_OffCharX", r.m_OffCharX);
        f.Get("m_MaxChars", r.m_MaxChars);
        r.m_MaxChars = std::max(r.m_MaxChars, 0);
        f.Get("m_IsCustomWidthToNewLine", r.m_IsCustomWidthToNewLine);
        f.Get("m_CustomWidthToNewLine", r.m_CustomWidthToNewLine);
        f.Get("m_IsNeedOutLine", r.m_IsNeedOutLine);
        f.Get("m_IsAutoAdaptiveWidthHeight", r.m_IsAutoAdaptiveWidthHeight);
        // The order of the names matters: "Overflow" stands at index 1, the value UpdateAssetGo
        // compares with.
        f.Enum("m_HorizontalOverflow", r.m_HorizontalOverflow, {"Wrap", "Overflow"});
        f.Enum("m_VerticalOverflow", r.m_VerticalOverflow, {"Truncate", "Overflow"});
        f.Enum("m_Alignment", r.m_Alignment,
               {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft",
                "LowerCenter", "LowerRight"});
        f.Get("m_EnableRichText", r.m_EnableRichText);
        // The member is a Color32 while the field is read as a Color, so the value passes through
        // a local that starts from the current colour.
        Color colour = r.m_TColor.ToColor();
        f.Get("m_TColor", colour);
        r.m_TColor = Color32::FromColor(colour);
        Color outline = r.m_OutLineColor.ToColor();
        f.Get("m_OutLineColor", outline);
        r.m_OutLineColor = Color32::FromColor(outline);
      },
      [](const PRichText& from, PRichText& to) {
        // Copies settings only. Lines, parse result, cached assets and the click handler are left
        // out: the copy builds its own when it starts, and its handler has to be set separately.
        // The font object is shared, not duplicated.
        to.m_Text = from.m_Text;
        to.m_Font = from.m_Font;
        to.m_FontSize = from.m_FontSize;
        to.m_LineHeght = from.m_LineHeght;
        to.m_LineSpacing = from.m_LineSpacing;
        to.m_OffCharX = from.m_OffCharX;
        to.m_MaxChars = from.m_MaxChars;
        to.m_IsCustomWidthToNewLine = from.m_IsCustomWidthToNewLine;
        to.m_CustomWidthToNewLine = from.m_CustomWidthToNewLine;
        to.m_IsNeedOutLine = from.m_IsNeedOutLine;
        to.m_OutLineColor = from.m_OutLineColor;
        to.m_TColor = from.m_TColor;
        to.m_IsAutoAdaptiveWidthHeight = from.m_IsAutoAdaptiveWidthHeight;
        to.m_HorizontalOverflow = from.m_HorizontalOverflow;
        to.m_VerticalOverflow = from.m_VerticalOverflow;
        to.m_Alignment = from.m_Alignment;
        to.m_EnableRichText = from.m_EnableRichText;
        to.raycastTarget = from.raycastTarget;
      });
}

void RegisterRichTextComponents() {
  // The initialiser of a function-local static runs once, so further calls register nothing twice.
  static const bool registered = [] {
    PRichText::RegisterSceneFields();
    platform::engine::SceneFile::RegisterComponent<UIPRichTextBinder>("UIPRichTextBinder");
    platform::engine::SceneFile::RegisterComponent<fw::PAssetIdentify>("PAssetIdentify");
    return true;
  }();
  (void)registered;
}

}  // namespace ui
