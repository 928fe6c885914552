// Things a canvas would draw: a Graphic keeps its colour, material and
// whether it takes raycasts, and builds its mesh (OnPopulateMesh, one quad of
// its rect by default, then the mesh modifiers on its object) when marked
// dirty; nothing is drawn, the mesh is kept to be observed. Image, RawImage
// and Text are graphics; TextMesh is a text in the world. Outline modifies a
// mesh; Mask and RectMask2D clip raycasts (and would clip drawing) to their
// rect. Components on their objects; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/gui/Assets.h"
#include "platform/gui/ILayoutElement.h"

namespace platform::gui {

using engine::Color;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

class Canvas;
class CanvasRenderer;
class RectTransform;

struct UIVertex {
  Vector3 position;
  Color color;
  Vector2 uv;
};

// A colour of four 8-bit channels, as meshes and the rich text keep them.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  // Each channel clamped to 0 to 1, times 255, rounded to the nearest, halves to even.
  static Color32 FromColor(Color c);
  // Each channel divided by 255; a table of the 256 quotients makes it a look-up.
  Color ToColor() const { return {kUnit[r], kUnit[g], kUnit[b], kUnit[a]}; }
  friend constexpr bool operator==(Color32 x, Color32 y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }

 private:
  static constexpr std::array<float, 256> kUnit = [] {
    std::array<float, 256> unit{};
    for (int i = 0; i < 256; ++i) unit[static_cast<std::size_t>(i)] = static_cast<float>(i) / 255.0f;
    return unit;
  }();
};

// The mesh being built: vertices and triangles (indices in threes).
struct VertexHelper {
  std::vector<UIVertex> vertices;
  std::vector<int> indices;
  // Keeps the streams' capacity: a mesh rebuilt at the same size allocates nothing.
  void Clear() {
    vertices.clear();
    indices.clear();
  }
  int currentVertCount() const { return static_cast<int>(vertices.size()); }
  void AddVert(Vector3 position, Color32 color, Vector2 uv0) { vertices.push_back({position, color.ToColor(), uv0}); }
  void AddTriangle(int a, int b, int c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
  }
  // Corners bottom-left, top-left, top-right, bottom-right.
  void AddQuad(Vector2 min, Vector2 max, Color color, Vector2 uvMin = {0, 0}, Vector2 uvMax = {1, 1});
};

// Changes a graphic's mesh after it is built (effects such as an outline).
class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& mesh) = 0;
};

// Says whether a screen point may hit what lies under this object.
class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, const engine::Camera* eventCamera) const = 0;
};

class Graphic : public engine::Component {
 public:
  const Color& color() const { return color_; }
  void SetColor(Color value);
  std::shared_ptr<Material> material;
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  // The renderer on the graphic's object, or none.
  CanvasRenderer* canvasRenderer() const;
  // Its place in its canvas's drawing order (later above earlier); -1 while
  // it is not drawn: outside any canvas's list, or changed and not yet rebuilt.
  int depth() const { return isDirty() ? -1 : depth_; }
  // Whether the point falls inside the graphic's rect (seen through the camera).
  virtual bool Raycast(Vector2 screenPoint, const engine::Camera* eventCamera) const;

  // The texture the mesh samples: the material's, else the plain white one.
  virtual std::shared_ptr<engine::Texture2D> mainTexture() const;
  // The plain white texture graphics without a texture sample.
  static const std::shared_ptr<engine::Texture2D>& whiteTexture();

  void SetAllDirty() { SetVerticesDirty(); }
  void SetVerticesDirty();
  bool isDirty() const { return dirty_; }
  // Builds the mesh now: OnPopulateMesh, then every mesh modifier on the object.
  void Rebuild();
  const VertexHelper& mesh() const { return mesh_; }

  std::string ReportState() const override;

 protected:
  virtual void OnPopulateMesh(VertexHelper& mesh);
  // The rect changed size or pivot (CanvasUpdate calls it): the mesh is dirty.
  virtual void OnRectTransformDimensionsChange() { SetVerticesDirty(); }
  void OnEnable() override { SetVerticesDirty(); }
  // The colour's part of the report, for the kinds that add their own.
  std::string ColorReport() const;

 private:
  friend class Canvas;
  friend class CanvasUpdate;
  Color color_ = Color::white();
  bool dirty_ = false;
  int depth_ = -1;
  VertexHelper mesh_;
};

// A graphic that masks and 2D clips above it cut, as they do images; the
// base of graphics that build their own meshes.
class MaskableGraphic : public Graphic {
 public:
  bool maskable = true;
};

class Image : public Graphic {
 public:
  enum class Type : int { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);
  // Shown instead of the sprite while set.
  std::shared_ptr<Sprite> overrideSprite;
  const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite ? overrideSprite : sprite_; }
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool preserveAspect = false;
  float fillAmount() const { return fillAmount_; }
  // Clamped to 0 to 1.
  void SetFillAmount(float value);
  // The sprite's size in pixels (0 without one).
  void SetNativeSize();

  std::string ReportState() const override;

 protected:
  void OnPopulateMesh(VertexHelper& mesh) override;

 private:
  std::shared_ptr<Sprite> sprite_;
  float fillAmount_ = 1.0f;
};

class RawImage : public Graphic {
 public:
  std::shared_ptr<engine::Texture2D> texture;
  // A texture drawn into (a camera's or a video player's).
  std::shared_ptr<engine::RenderTexture> renderTexture;
  Rect uvRect{0, 0, 1, 1};

  std::string ReportState() const override;

 protected:
  void OnPopulateMesh(VertexHelper& mesh) override;
};

enum class TextAnchor : int {
  UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

class Text : public Graphic, public ILayoutElement {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string value);
  // The same, written into the held text's storage: a text rewritten every
  // frame allocates nothing once its storage is large enough.
  void AssignText(std::string_view value);
  std::shared_ptr<Font> font;
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  // The widest line's advances and the lines' height, in the font at the
  // size and style (0 without a font).
  float preferredWidth() const override;
  float preferredHeight() const override;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool supportRichText = true;

  std::string ReportState() const override;

 protected:
  // No glyphs are laid out here: an empty text has no mesh, any other one quad.
  void OnPopulateMesh(VertexHelper& mesh) override;

 private:
  std::string text_;
};

// A text placed in the world rather than on a canvas.
class TextMesh : public engine::Component {
 public:
  std::string text;
  std::shared_ptr<Font> font;
  int fontSize = 0;
  float characterSize = 1.0f;
  TextAnchor anchor = TextAnchor::UpperLeft;
  Color color = Color::white();

  std::string ReportState() const override;
};

class Outline : public engine::Component, public IMeshModifier {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vector2 effectDistance{1, -1};
  bool useGraphicAlpha = true;

  // Four shifted copies of the mesh under the original, in the effect colour.
  void ModifyMesh(VertexHelper& mesh) override;
  std::string ReportState() const override;
};

// A mask draws its graphic into the stencil buffer and tests what lies under
// it against that. Its materials come from the stencil registry; the ones it
// holds are given back when it is asked again, disabled or destroyed.
class Mask : public engine::Component, public ICanvasRaycastFilter {
 public:
  bool showMaskGraphic = true;
  bool IsRaycastLocationValid(Vector2 screenPoint, const engine::Camera* eventCamera) const override;
  std::string ReportState() const override;

  // The material the mask's graphic draws with: a stencil-writing copy of
  // `baseMaterial` at the mask's nesting depth. Its un-mask material (which
  // restores the stencil after the children) becomes the graphic renderer's
  // pop material.
  virtual std::shared_ptr<Material> GetModifiedMaterial(const std::shared_ptr<Material>& baseMaterial);
  // How many enabled masks lie above this one.
  int StencilDepth() const;

 protected:
  void OnDisable() override { ReleaseMaterials(); }
  void OnDestroy() override { ReleaseMaterials(); }
  void ReleaseMaterials();

  std::shared_ptr<Material> m_MaskMaterial;
  std::shared_ptr<Material> m_UnmaskMaterial;
};

class RectMask2D : public engine::Component, public ICanvasRaycastFilter {
 public:
  Vector4 padding;
  bool IsRaycastLocationValid(Vector2 screenPoint, const engine::Camera* eventCamera) const override;
};

}  // namespace platform::gui
