/*
 * Turns the state of UI components into meshes, answers hit tests for graphics and masks, and
 * measures text. A setter that changes something marks the graphic dirty, which queues it once
 * with CanvasUpdate; Rebuild then clears the mesh, has the subclass fill it through OnPopulateMesh
 * and passes it to the object's mesh modifiers. Masks derive a pair of stencil materials from
 * their depth in the hierarchy, one to write the mask and one to undo it. Text measures itself
 * through its font, which may add glyphs to the font's atlas.
 */
#include "platform/gui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/ShortestNumber.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/CanvasUpdate.h"
#include "platform/gui/RectHitFilter.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/StencilMaterial.h"
#include "platform/gui/TreeDump.h"

namespace platform::gui {

using engine::ShortestNumber;

namespace {
std::string ColorText(const Color& c) {
  return ShortestNumber(c.r) + "," + ShortestNumber(c.g) + "," + ShortestNumber(c.b) + "," + ShortestNumber(c.a);
}

}  // namespace

Color32 Color32::FromColor(Color c) {
  const auto channel = [](float v) {
    const float clamped = std::clamp(v, 0.0f, 1.0f);
    // Rounds to the nearest step, with ties going to the even one in the default rounding mode:
    // 0.5 gives 127.5 and becomes 128. Clamping comes first, as a value outside 0 to 255 would not
    // fit the byte.
    return static_cast<std::uint8_t>(std::nearbyint(clamped * 255.0f));
  };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

std::shared_ptr<engine::Texture2D> Graphic::mainTexture() const {
  if (material && material->mainTexture) return material->mainTexture;
  return whiteTexture();
}

// One texture shared by every graphic without its own. Being white, it leaves the vertex colour
// unchanged when the two are multiplied, so it must not be painted on.
const std::shared_ptr<engine::Texture2D>& Graphic::whiteTexture() {
  static const std::shared_ptr<engine::Texture2D> white = [] {
    auto made = std::make_shared<engine::Texture2D>(4, 4);
    made->SetName("White");
    std::vector<Color> pixels(16, Color::white());
    made->SetPixels(pixels);
    return made;
  }();
  return white;
}

void VertexHelper::AddQuad(Vector2 min, Vector2 max, Color color, Vector2 uvMin, Vector2 uvMax) {
  // Indices count from the vertices already present, so quads can be added one after another: the
  // second uses 4, 5, 6 and 6, 7, 4. The corners run bottom left, top left, top right, bottom
  // right.
  const int start = static_cast<int>(vertices.size());
  vertices.push_back({Vector3(min.x, min.y, 0), color, uvMin});
  vertices.push_back({Vector3(min.x, max.y, 0), color, Vector2(uvMin.x, uvMax.y)});
  vertices.push_back({Vector3(max.x, max.y, 0), color, uvMax});
  vertices.push_back({Vector3(max.x, min.y, 0), color, Vector2(uvMax.x, uvMin.y)});
  indices.insert(indices.end(), {start, start + 1, start + 2, start + 2, start + 3, start});
}

void Graphic::SetColor(Color value) {
  if (color_ == value) return;
  color_ = value;
  SetVerticesDirty();
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }
Canvas* Graphic::canvas() const { return Canvas::Of(gameObject()); }
CanvasRenderer* Graphic::canvasRenderer() const { return GetComponent<CanvasRenderer>(); }

// Tests the rectangle alone: raycastTarget and masks are not consulted here. A graphic without a
// RectTransform cannot be hit.
bool Graphic::Raycast(Vector2 screenPoint, const engine::Camera* eventCamera) const {
  const RectTransform* rect = rectTransform();
  if (!rect) return false;
  // A raycaster may have shown the point on the rect already.
  return RectHitFilter::Proven::Holds(this, screenPoint, eventCamera) ||
         RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, eventCamera);
}

void Graphic::SetVerticesDirty() {
  // The flag keeps a graphic from being queued twice before its Rebuild. One that has no object
  // yet is not marked, so its flag stays clear for a later call.
  if (dirty_ || !gameObject()) return;
  dirty_ = true;
  CanvasUpdate::MarkGraphic(*this);
}

void Graphic::Rebuild() {
  // Cleared before the mesh is filled, so that a change made while filling it queues the graphic
  // again instead of being lost.
  dirty_ = false;
  mesh_.Clear();
  OnPopulateMesh(mesh_);
  // The list is shared by all graphics rebuilt on this thread, so a modifier must not cause
  // another Rebuild from within ModifyMesh.
  thread_local std::vector<IMeshModifier*> modifiers;
  gameObject()->GetComponents<IMeshModifier>(modifiers);
  for (IMeshModifier* modifier : modifiers) {
    auto* component = dynamic_cast<engine::Component*>(modifier);
    // Modifiers run in the order the components are returned, each on the result of the one
    // before, so two outlines multiply their copies.
    if (component && component->enabled()) modifier->ModifyMesh(mesh_);
  }
}

void Graphic::OnPopulateMesh(VertexHelper& mesh) {
  const RectTransform* rect = rectTransform();
  const Rect r = rect ? rect->rect() : Rect();
  mesh.AddQuad(r.min(), r.max(), color_);
}

std::string Graphic::ColorReport() const {
  std::string out = "color=" + ColorText(color_);
  if (!raycastTarget) out += " no-raycast";
  if (material) out += " material=" + material->name();
  return out;
}

std::string Graphic::ReportState() const { return ColorReport(); }

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
  // Compares the pointers, so editing the sprite already held does not queue a rebuild.
  if (sprite_ == sprite) return;
  sprite_ = std::move(sprite);
  SetVerticesDirty();
}

void Image::SetFillAmount(float value) {
  // Clamped before the comparison, so setting 1.5 on a full image changes nothing and queues no
  // rebuild.
  value = std::clamp(value, 0.0f, 1.0f);
  if (fillAmount_ == value) return;
  fillAmount_ = value;
  SetVerticesDirty();
}

void Image::SetNativeSize() {
  RectTransform* rect = rectTransform();
  if (!rect || !sprite_) return;
  rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, sprite_->rect.width);
  rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, sprite_->rect.height);
}

void Image::OnPopulateMesh(VertexHelper& mesh) {
  const RectTransform* rect = rectTransform();
  const Rect r = rect ? rect->rect() : Rect();
  Vector2 min = r.min();
  Vector2 max = r.max();
  Vector2 uvMax(1, 1);
  // Filled images keep the filled part only (linear fills; radial ones cut
  // the same share along their first axis, as no mesh is drawn anyway).
  if (type == Type::Filled) {
    // Nothing filled means no quad at all, rather than one without area.
    if (fillAmount_ <= 0.0f) return;
    if (fillMethod == FillMethod::Vertical) {
      max.y = min.y + r.height * fillAmount_;
      uvMax.y = fillAmount_;
    } else {
      // The quad and its texture range shrink by the same share, so the sprite is cut off rather
      // than squeezed: a width of 200 filled to 0.25 gives 50 units showing the first quarter of
      // the texture.
      max.x = min.x + r.width * fillAmount_;
      uvMax.x = fillAmount_;
    }
  }
  mesh.AddQuad(min, max, color(), Vector2(0, 0), uvMax);
}

std::string Image::ReportState() const {
  // Indexed by the value of `type`, so the names must keep the order of that enum and a new value
  // needs a name here.
  static constexpr const char* kTypes[] = {"simple", "sliced", "tiled", "filled"};
  std::string out = ColorReport() + " sprite=" + (sprite_ ? sprite_->name() : std::string("none"));
  out += std::string(" type=") + kTypes[static_cast<int>(type)];
  if (type == Type::Filled) out += " fill=" + ShortestNumber(fillAmount_);
  return out;
}

void RawImage::OnPopulateMesh(VertexHelper& mesh) {
  const RectTransform* rect = rectTransform();
  const Rect r = rect ? rect->rect() : Rect();
  mesh.AddQuad(r.min(), r.max(), color(), uvRect.min(), uvRect.max());
}

std::string RawImage::ReportState() const {
  std::string out = ColorReport();
  if (texture) {
    out += " texture=" + texture->name();
  } else if (renderTexture) {
    out += " render-texture=" + std::to_string(renderTexture->width()) + "x" + std::to_string(renderTexture->height());
  } else {
    out += " texture=none";
  }
  return out;
}

void Text::SetText(std::string value) {
  if (text_ == value) return;
  text_ = std::move(value);
  SetVerticesDirty();
}

void Text::AssignText(std::string_view value) {
  const size_t size = value.size();
  if (size == text_.size()) {
    // Damage texts rewrite labels of one width over and over: the same
    // length is written in place, without the general replace.
    // They are a few characters long, too short for a library call to pay.
    // A view into the text itself of its whole length reads as the same.
    char* held = text_.data();
    const char* given = value.data();
    size_t i = 0;
    while (i < size && held[i] == given[i]) ++i;
    // Equal text returns before the mesh is marked. Otherwise writing resumes at the first
    // difference: going from "125" to "128" stops at index 2 and replaces one character.
    if (i == size) return;
    for (; i < size; ++i) held[i] = given[i];
  } else {
    text_.assign(value);
  }
  SetVerticesDirty();
}

void Text::OnPopulateMesh(VertexHelper& mesh) {
  // Empty text leaves the mesh empty; other text is represented by the single quad of its
  // rectangle.
  if (text_.empty()) return;
  Graphic::OnPopulateMesh(mesh);
}

std::string Text::ReportState() const {
  return ColorReport() + " text=" + DumpQuoted(text_) + " font=" + (font ? font->name() : std::string("none")) +
         " size=" + std::to_string(fontSize);
}

std::string TextMesh::ReportState() const {
  return "text=" + DumpQuoted(text) + " font=" + (font ? font->name() : std::string("none")) + " size=" +
         std::to_string(fontSize) + " color=" + ColorText(color);
}

void Outline::ModifyMesh(VertexHelper& mesh) {
  // Copies are needed because the mesh is cleared and refilled below, while all five passes read
  // the original.
  const std::vector<UIVertex> original = mesh.vertices;
  const std::vector<int> originalIndices = mesh.indices;
  const int count = static_cast<int>(original.size());
  const Vector2 offsets[] = {effectDistance, {effectDistance.x, -effectDistance.y},
                             {-effectDistance.x, effectDistance.y}, {-effectDistance.x, -effectDistance.y}};
  mesh.Clear();
  // The shadows first, so that the original lies above them.
  for (int copy = 0; copy < 5; ++copy) {
    for (UIVertex v : original) {
      if (copy < 4) {
        v.position.x += offsets[copy].x;
        v.position.y += offsets[copy].y;
        // With the graphic's alpha in use, the shadow fades along with it: an effect alpha of 0.5
        // on a vertex of 0.8 gives 0.4.
        const float alpha = useGraphicAlpha ? effectColor.a * v.color.a : effectColor.a;
        v.color = effectColor;
        v.color.a = alpha;
      }
      mesh.vertices.push_back(v);
    }
    // Each copy's indices are moved past the vertices of the copies before it. A single quad
    // becomes 20 vertices and 30 indices, and the original, as copy 4, starts at vertex 16.
    for (int index : originalIndices) mesh.indices.push_back(index + copy * count);
  }
}

std::string Outline::ReportState() const {
  return "color=" + ColorText(effectColor) + " distance=" + ShortestNumber(effectDistance.x) + "," +
         ShortestNumber(effectDistance.y);
}

bool Mask::IsRaycastLocationValid(Vector2 screenPoint, const engine::Camera* eventCamera) const {
  const auto* rect = GetComponent<RectTransform>();
  return !rect || RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, eventCamera);
}

// Counts the active masks strictly above this one, so the outermost has depth 0. The component
// must be on an object, as its parent is read without a check.
int Mask::StencilDepth() const {
  int depth = 0;
  for (const engine::GameObject* at = gameObject()->parent(); at; at = at->parent()) {
    const Mask* above = at->GetComponent<Mask>();
    if (above && above->isActiveAndEnabled()) ++depth;
    // Masking stops at a root or overriding canvas.
    if (const Canvas* canvas = at->GetComponent<Canvas>(); canvas && canvas->enabled() && canvas->sortingCanvas() == canvas) {
      break;
    }
  }
  return depth;
}

// Gives back both materials taken from StencilMaterial and clears the renderer's link to the
// second. Remove comes first, as it needs the pointers that reset drops.
void Mask::ReleaseMaterials() {
  StencilMaterial::Remove(m_MaskMaterial);
  StencilMaterial::Remove(m_UnmaskMaterial);
  m_MaskMaterial.reset();
  m_UnmaskMaterial.reset();
  if (auto* renderer = GetComponent<CanvasRenderer>()) renderer->popMaterial.reset();
}

std::shared_ptr<Material> Mask::GetModifiedMaterial(const std::shared_ptr<Material>& baseMaterial) {
  // The previous pair is released before any early return, so repeated calls do not pile up
  // materials and a disabled mask keeps none.
  ReleaseMaterials();
  if (!isActiveAndEnabled() || !baseMaterial) return baseMaterial;
  // A hidden mask graphic is still drawn, as it must write the stencil; it just writes no colour.
  const ColorWriteMask colors = showMaskGraphic ? ColorWriteMask::All : ColorWriteMask::None;
  const int depth = StencilDepth();
  // The stencil holds eight bits: deeper masks than that clip nothing more.
  if (depth >= 8) return baseMaterial;
  if (depth == 0) {
    m_MaskMaterial = StencilMaterial::Add(baseMaterial, 1, StencilOp::Replace, CompareFunction::Always, colors);
    m_UnmaskMaterial =
        StencilMaterial::Add(baseMaterial, 1, StencilOp::Zero, CompareFunction::Always, ColorWriteMask::None);
  } else {
    // Each level owns one bit and must match every bit below it.
    const int bit = 1 << depth;
    // At depth 2, bit is 4: the test compares the low bits with 3, set by the two masks above, and
    // writes 7. The second material writes 3 back over the same bits, which clears this level and
    // leaves the outer ones. Depth 7 reaches 255, the last value that fits.
    m_MaskMaterial = StencilMaterial::Add(baseMaterial, bit | (bit - 1), StencilOp::Replace, CompareFunction::Equal,
                                          colors, bit - 1, bit | (bit - 1));
    m_UnmaskMaterial = StencilMaterial::Add(baseMaterial, bit - 1, StencilOp::Replace, CompareFunction::Equal,
                                            ColorWriteMask::None, bit - 1, bit | (bit - 1));
  }
  if (auto* renderer = GetComponent<CanvasRenderer>()) renderer->popMaterial = m_UnmaskMaterial;
  return m_MaskMaterial;
}

std::string Mask::ReportState() const { return showMaskGraphic ? "show-graphic" : "hide-graphic"; }

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint, const engine::Camera* eventCamera) const {
  const auto* rect = GetComponent<RectTransform>();
  if (!rect) return true;
  Vector2 local;
  // When the screen point cannot be brought onto the rectangle's plane there is no local point to
  // test, so it counts as outside.
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPoint, eventCamera, local)) return false;
  const Rect r = rect->rect();
  // Padding moves the edges inwards: x left, y bottom, z right, w top. A rect from -50 with width
  // 100, padded by 10 left and 20 right, runs from -40 with width 70, up to 30.
  const Rect inner(r.x + padding.x, r.y + padding.y, r.width - padding.x - padding.z, r.height - padding.y - padding.w);
  return inner.Contains(local);
}

// The width of the widest line as split at newlines, with no wrapping to the rectangle. Though
// const, it may render glyphs into the font's atlas.
float Text::preferredWidth() const {
  if (!font) return 0.0f;
  int widest = 0;
  std::string_view rest = text_;
  while (true) {
    const size_t end = rest.find('\n');
    widest = std::max(widest, font->MeasureAdvance(rest.substr(0, end), fontSize, fontStyle));
    // Checked after measuring, so the last line counts; without it, remove_prefix would be given a
    // position that does not exist.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return static_cast<float>(widest);
}

float Text::preferredHeight() const {
  if (!font || text_.empty()) return 0.0f;
  // Lines are newlines plus one, so a trailing newline adds an empty line: "a\nb\n" is three
  // lines, or 54 at a line height of 18.
  const auto lines = 1 + std::count(text_.begin(), text_.end(), '\n');
  return static_cast<float>(lines * font->GetLineHeight(fontSize));
}

}  // namespace platform::gui
