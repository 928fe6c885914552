// UIHelper's image, material, alpha, tween and text functions.
#include <string_view>

#include "framework/text/Log.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Sprite.h"
#include "platform/gui/Canvas.h"
#include "resources/ShaderManager.h"
#include "ui/UIExtend.h"
#include "ui/UIHelper.h"
#include "ui/UIResLoaderManager.h"

namespace VT {

using platform::engine::Color;
using platform::engine::ObjectRef;
using platform::engine::Tween;
using platform::engine::Tweener;
using platform::gui::CanvasGroup;
using platform::gui::CanvasRenderer;
using platform::gui::Graphic;
using platform::gui::Image;
using platform::gui::Text;

namespace {

// Byte length of the UTF-8 code point that starts with `lead`.
size_t CodePointLength(unsigned char lead) {
  // The tests run from the highest lead byte down, so 0xE4 passes the first one, meets >= 0xE0 and
  // gives 3. A stray continuation byte such as 0x80 falls through to 1, so a caller that steps by
  // the result moves forward even on malformed text.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// A null transform, a transform without an object and an object without an Image all end as null,
// which SetImageGray(Image*) ignores.
Image* ImageOf(Transform* trans) { return trans && trans->gameObject() ? trans->gameObject()->GetComponent<Image>() : nullptr; }

// A UI sprite as a sprite renderer shows it; none for none, or for a sprite
// whose rectangle its texture does not hold (logged by the engine).
std::shared_ptr<platform::engine::Sprite> EngineSpriteOf(const std::shared_ptr<platform::gui::Sprite>& sprite) {
  if (!sprite) return nullptr;
  auto made = platform::engine::Sprite::Create(sprite->texture, sprite->rect, sprite->pivot, sprite->pixelsPerUnit);
  // Create can return none, so the name is copied only onto a sprite that was made.
  if (made) made->SetName(sprite->name());
  return made;
}

// A material file's shader and properties, as a scene renderer holds them.
std::shared_ptr<platform::engine::Material> EngineMaterialOf(const platform::gui::Material& from) {
  // Only the shader name, the material name, the colour and the float properties are carried over.
  // A further kind of property has to be copied here before a scene renderer can show it.
  auto to = std::make_shared<platform::engine::Material>(from.shaderName);
  to->SetName(from.name());
  to->SetColor("_Color", from.color);
  for (const auto& [name, value] : from.floats) to->SetFloat(name, value);
  return to;
}

}  // namespace

// Both maps are keyed by instance id, and an entry is dropped once its image reference no longer
// resolves. Dropping a pending entry also destroys its completion action without running it. The
// setters and the two counters call this before they use the maps, which keeps entries of
// destroyed images from piling up.
void UIHelper::DropGoneImages() {
  std::erase_if(m_LuaImagePathCache, [](const auto& entry) { return !entry.second.image.Get(); });
  std::erase_if(m_asyncDict, [](const auto& entry) { return !entry.second.image.Get(); });
}

int UIHelper::imagePathCacheCount() {
  DropGoneImages();
  return static_cast<int>(m_LuaImagePathCache.size());
}

int UIHelper::pendingImageCount() {
  DropGoneImages();
  return static_cast<int>(m_asyncDict.size());
}

// The path is recorded only after a sprite has been applied, so SetImage and SetImageAsync can
// treat a matching entry as "already loaded". Without a sprite the override is cleared and this
// path is not recorded.
void UIHelper::ApplySprite(Image& img, const std::string& path, const std::shared_ptr<platform::gui::Sprite>& sprite) {
  if (!sprite) {
    img.overrideSprite = nullptr;
    return;
  }
  img.SetSprite(sprite);
  img.overrideSprite = sprite;
  m_LuaImagePathCache[img.GetInstanceID()] = {&img, path};
}

void UIHelper::SetImage(Image* img, const std::string& imgPath) {
  if (!img) return;
  DropGoneImages();
  const auto cached = m_LuaImagePathCache.find(img->GetInstanceID());
  // The same path again starts no load and only makes the node visible, since the sprite was
  // applied earlier.
  if (cached != m_LuaImagePathCache.end() && cached->second.path == imgPath) {
    ui::UIExtend::SetVisible(&img->transform(), true);
    return;
  }
  // The image may be destroyed before the loader answers, so the callback holds a reference it can
  // test instead of the raw pointer.
  ObjectRef<Image> held(img);
  ui::UIResLoaderManager::Instance()->LoadSpriteAsync(
      imgPath, [held, imgPath](std::uint32_t, std::shared_ptr<ui::Sprite> asset) {
        if (Image* live = held.Get()) ApplySprite(*live, imgPath, ui::UIExtend::ImageSpriteOf(asset));
      });
}

// Hides the image while its sprite loads, then shows it and runs the action. The request is kept
// in m_asyncDict under the image's instance id, so a newer request replaces an older one together
// with that one's action, which then never runs.
void UIHelper::SetImageAsync(Image* img, const std::string& imgPath, std::function<void()> completeAction) {
  if (!img) return;
  DropGoneImages();
  const int id = img->GetInstanceID();
  const auto cached = m_LuaImagePathCache.find(id);
  if (cached != m_LuaImagePathCache.end() && cached->second.path == imgPath) {
    ui::UIExtend::SetVisible(&img->transform(), true);
    // On a cache hit the action runs before this function returns, so callers must be ready for it
    // at once.
    if (completeAction) completeAction();
    return;
  }
  // Disabled until the answer arrives, so the previous sprite is not seen in the meantime.
  if (img->enabled()) img->SetEnabled(false);
  img->overrideSprite = nullptr;
  // Recorded before the load: an installed loader may answer at once.
  m_asyncDict[id] = {img, imgPath, std::move(completeAction)};
  ObjectRef<Image> held(img);
  ui::UIResLoaderManager::Instance()->LoadSpriteAsync(
      imgPath, [held, id, imgPath](std::uint32_t, std::shared_ptr<ui::Sprite> asset) {
        Image* live = held.Get();
        // If "a" and then "b" are requested for one image, the entry holds "b": the answer for "a"
        // finds another path and changes nothing, while the answer for "b" is applied.
        const auto pending = m_asyncDict.find(id);
        if (!live) {
          // The image is gone, so its request is removed and its action is dropped without being
          // called.
          if (pending != m_asyncDict.end()) m_asyncDict.erase(pending);
          return;
        }
        // Only the latest request of the image is applied.
        if (pending == m_asyncDict.end() || pending->second.path != imgPath) return;
        // The action is moved out first because the erase destroys the entry. With the entry gone
        // before the action runs, the action may request a new sprite for the same image without
        // its record being erased afterwards.
        std::function<void()> action = std::move(pending->second.action);
        m_asyncDict.erase(pending);
        // The image is enabled again even when the load brought no sprite, and the action runs in
        // that case too.
        live->SetEnabled(true);
        ApplySprite(*live, imgPath, ui::UIExtend::ImageSpriteOf(asset));
        if (action) action();
      });
}

void UIHelper::SetSpriteRender(Transform* trans, const std::string& imgPath) {
  if (!trans || !trans->gameObject()) return;
  // The object is held rather than its renderer, which is looked up when the answer arrives. A
  // renderer added during the load is therefore found.
  ObjectRef<GameObject> held(trans->gameObject());
  ui::UIResLoaderManager::Instance()->LoadSpriteAsync(
      imgPath, [held](std::uint32_t, std::shared_ptr<ui::Sprite> asset) {
        GameObject* live = held.Get();
        auto* renderer = live ? live->GetComponent<platform::engine::SpriteRenderer>() : nullptr;
        if (!renderer) return;
        renderer->sprite = EngineSpriteOf(ui::UIExtend::ImageSpriteOf(asset));
      });
}

void UIHelper::SetMeshRendererMatAsync(Transform* trans, const std::string& matPath) {
  auto* renderer = trans && trans->gameObject() ? trans->gameObject()->GetComponent<platform::engine::MeshRenderer>()
                                                : nullptr;
  // Unlike SetSpriteRender, the renderer must exist now; without one nothing is loaded.
  if (!renderer) return;
  ObjectRef<platform::engine::MeshRenderer> held(renderer);
  ui::UIResLoaderManager::Instance()->LoadMaterialAsync(
      matPath, [held](std::uint32_t, std::shared_ptr<ui::Material> asset) {
        platform::engine::MeshRenderer* live = held.Get();
        if (!live || !asset) return;
        // An exception from decoding is caught here so that it does not reach the loader that runs
        // the callback. Decoding finishes before SetMaterials is called, so a refused file leaves
        // the current materials in place.
        try {
          live->SetMaterials(EngineMaterialOf(*platform::gui::DecodeMaterial(asset->name(), asset->bytes())));
        } catch (const std::exception& error) {
          if (auto* log = fw::Log::Error()) log->Put("Material \"{0}\" refused: {1}", asset->name(), error.what());
        }
      });
}

void UIHelper::SetImageMatAsync(Image* img, const std::string& matPath) {
  if (!img) return;
  // An empty path means "back to no custom material" and takes effect at once, without a load.
  if (matPath.empty()) {
    img->material = nullptr;
    return;
  }
  ObjectRef<Image> held(img);
  ui::UIResLoaderManager::Instance()->LoadMaterialAsync(
      matPath, [held](std::uint32_t, std::shared_ptr<ui::Material> asset) {
        Image* live = held.Get();
        if (!live || !asset) return;
        try {
          live->material = platform::gui::DecodeMaterial(asset->name(), asset->bytes());
        } catch (const std::exception& error) {
          if (auto* log = fw::Log::Error()) log->Put("Material \"{0}\" refused: {1}", asset->name(), error.what());
        }
      });
}

// Each call builds a new material, so changing one image's overlay does not alter another's. The
// result is null when the shader manager does not know the shader.
std::shared_ptr<platform::gui::Material> UIHelper::CreateOverlayMaterial() {
  const auto shader = res::ShaderManager::Instance().GetShaderByName(kOverlayShaderName);
  if (!shader) return nullptr;
  auto material = std::make_shared<platform::gui::Material>();
  material->shaderName = kOverlayShaderName;
  material->SetName(kOverlayShaderName);
  return material;
}

void UIHelper::SetImageMaterialWithOverlay(Image* img) {
  if (!img) return;
  // Without the overlay shader the image keeps the material it has.
  if (auto material = CreateOverlayMaterial()) img->material = std::move(material);
}

std::shared_ptr<platform::gui::Material> UIHelper::GetGrayMaterial() { return ui::UIExtend::GetGrayMaterial(); }

bool UIHelper::IsGrayMaterial(const std::shared_ptr<platform::gui::Material>& material) {
  return ui::UIExtend::IsGrayMaterial(material);
}

void UIHelper::SetImageGray(Image* img, bool gray) {
  if (!img) return;
  // Turning gray off assigns null, so a custom material set earlier, for example by
  // SetImageMatAsync, is not restored.
  const auto material = gray ? GetGrayMaterial() : nullptr;
  for (Image* below : img->gameObject()->GetComponentsInChildren<Image>(false)) below->material = material;
  // Set separately, so the image itself changes whatever the search below it returns.
  img->material = material;
}

void UIHelper::SetImageGray(Transform* trans, bool gray) { SetImageGray(ImageOf(trans), gray); }

void UIHelper::SetImageGray(GameObject* go, bool gray) {
  if (go) SetImageGray(&go->transform(), gray);
}

void UIHelper::SetTextGray(Transform* trans, bool gray) {
  if (!trans || !trans->gameObject()) return;
  if (Text* text = trans->gameObject()->GetComponent<Text>()) text->material = gray ? GetGrayMaterial() : nullptr;
  // The outline is off while the text is gray. Turning gray off enables it, whatever its state was
  // before.
  if (auto* outline = trans->gameObject()->GetComponent<platform::gui::Outline>()) outline->SetEnabled(!gray);
}

void UIHelper::SetItemGray(Transform* parent, bool gray, bool withText) {
  if (!parent || !parent->gameObject()) return;
  // This has an effect only if the parent carries an Image itself, so the descendants are still
  // visited below.
  SetImageGray(parent, gray);
  std::vector<GameObject*> below;
  parent->gameObject()->GetHierarchy(below, false);
  if (withText) {
    SetTextGray(parent, gray);
    for (size_t i = 0; i < below.size(); ++i) {
      SetImageGray(&below[i]->transform(), gray);
      SetTextGray(&below[i]->transform(), gray);
    }
    return;
  }
  for (Image* image : parent->gameObject()->GetComponentsInChildren<Image>(false)) SetImageGray(image, gray);
}

void UIHelper::SetItemGray(GameObject* parent, bool gray, bool withText) {
  if (parent) SetItemGray(&parent->transform(), gray, withText);
}

// Alpha goes to the canvas renderer, so the graphic's own colour value stays as it is. A graphic
// without a renderer gets one first.
void UIHelper::SetAlpha(Transform* trans, float fAlpha, bool bRecursive) {
  if (!trans || !trans->gameObject()) return;
  auto set = [fAlpha](Graphic* graphic) {
    auto* renderer = graphic->GetComponent<CanvasRenderer>();
    if (!renderer) renderer = graphic->gameObject()->AddComponent<CanvasRenderer>();
    if (renderer) renderer->SetAlpha(fAlpha);
  };
  if (!bRecursive) {
    if (Graphic* graphic = trans->gameObject()->GetComponent<Graphic>()) set(graphic);
    return;
  }
  for (Graphic* graphic : trans->gameObject()->GetComponentsInChildren<Graphic>(true)) set(graphic);
}

void UIHelper::SetAlpha(GameObject* go, float fAlpha, bool bRecursive) {
  if (go) SetAlpha(&go->transform(), fAlpha, bRecursive);
}

// Starts one tween for each graphic found but returns only the last: with three graphics, three
// tweens run and the caller holds the third. With none found the result is an empty Tweener.
Tweener UIHelper::DOColor(Transform* target, Color endValue, float duration) {
  if (!target || !target->gameObject()) return {};
  Tweener last;
  for (Graphic* graphic : target->gameObject()->GetComponentsInChildren<Graphic>(false)) {
    // The tween calls the getter and setter later, so both check that the graphic still lives.
    ObjectRef<Graphic> held(graphic);
    last = Tween::To(
        graphic, [held] { return held.Get() ? held.Get()->color() : Color{}; },
        [held](Color c) {
          if (Graphic* live = held.Get()) live->SetColor(c);
        },
        endValue, duration);
  }
  return last;
}

Tweener UIHelper::DOColor(GameObject* target, Color endValue, float duration) {
  return target ? DOColor(&target->transform(), endValue, duration) : Tweener{};
}

Tweener UIHelper::DOFade(Transform* target, float endValue, float duration) {
  if (!target || !target->gameObject()) return {};
  GameObject* object = target->gameObject();
  auto* group = object->GetComponent<CanvasGroup>();
  // The fade works on a CanvasGroup's alpha, so one tween covers the node as a group; a missing
  // group is added.
  if (!group) group = object->AddComponent<CanvasGroup>();
  if (!group) return {};
  ObjectRef<CanvasGroup> held(group);
  Tween::To(
      group, [held] { return held.Get() ? held.Get()->alpha : 0.0f; },
      [held](float a) {
        if (CanvasGroup* live = held.Get()) live->alpha = a;
      },
      endValue, duration);
  // The tween is already running, but the caller gets an empty Tweener and cannot control the fade
  // through it.
  return {};
}

Tweener UIHelper::DOFade(GameObject* target, float endValue, float duration) {
  return target ? DOFade(&target->transform(), endValue, duration) : Tweener{};
}

std::string UIHelper::GetOmitTextWithTextComponent(Text* com, const std::string& text) {
  if (!com || !com->font) return text;
  platform::gui::Font& font = *com->font;
  // The dot is requested along with the text because both are measured below. Size and style must
  // match those passed to MeasureAdvance.
  font.RequestCharactersInTexture(text + ".", com->fontSize, com->fontStyle);
  const float dot = static_cast<float>(font.MeasureAdvance(".", com->fontSize, com->fontStyle));
  auto* rect = com->GetComponent<RectTransform>();
  if (!rect) return text;
  const float width = rect->sizeDelta().x;
  float sum = 0.0f;
  // By code points: a cut never splits a character.
  for (size_t at = 0; at < text.size();) {
    // Clamped to the bytes left, so a text that ends inside a character is not read past its end.
    const size_t length = std::min(CodePointLength(static_cast<unsigned char>(text[at])), text.size() - at);
    sum += static_cast<float>(font.MeasureAdvance(std::string_view(text).substr(at, length), com->fontSize,
                                                  com->fontStyle));
    // Room for three dots is kept free. With width 100, dot 5 and characters of 10 the limit is
    // 85: eight characters sum to 80 and pass, the ninth makes 90, so the first eight are returned
    // with "...", 95 wide.
    if (width - 3.0f * dot < sum) return text.substr(0, at) + "...";
    at += length;
  }
  return text;
}

float UIHelper::CalcTextWidth(Text* com, const std::string& text) {
  if (!com || !com->font) return 0.0f;
  return static_cast<float>(com->font->MeasureAdvance(text, com->fontSize, com->fontStyle));
}

float UIHelper::CalcTextWidth(Transform* trans, const std::string& text) {
  // A node without a Text passes null on, which measures as 0.
  return trans && trans->gameObject() ? CalcTextWidth(trans->gameObject()->GetComponent<Text>(), text) : 0.0f;
}

float UIHelper::CalcTextWidth(GameObject* go, const std::string& text) {
  return go ? CalcTextWidth(go->GetComponent<Text>(), text) : 0.0f;
}

Transform* UIHelper::GetGuideObj(Transform* trans, const std::string& txt) {
  if (!trans || !trans->gameObject()) return nullptr;
  for (Text* text : trans->gameObject()->GetComponentsInChildren<Text>(false)) {
    // The text must match exactly. The result is the parent of the first matching text node, not
    // the text node itself.
    if (text->text() == txt) return text->transform().parent();
  }
  return nullptr;
}

}  // namespace VT
