/*
 * Moves a skin's attachments onto one shared atlas and clones single attachments onto new
 * pictures. The first phase fills parallel lists in the session: a region's index there also
 * numbers its picture, its packed rectangle and its pair of lookup texels, so the order must stay
 * untouched until the second phase has run. That second phase packs, rebuilds each region from its
 * rectangle, codes the number into the UVs and only then hands the new regions to the cloned
 * attachments. The remapping functions work apart from the session and keep no state here, though
 * they may reuse a material already on the attachment.
 */
#include "body/SpineX.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/skeleton/AttachmentTools.h"

namespace body {
namespace {

using platform::engine::Color;
using platform::engine::Debug;
using platform::engine::Material;
using platform::engine::Rect;
using platform::engine::Texture2D;
using platform::engine::TextureFormat;
using platform::skeleton::AtlasPage;
using platform::skeleton::AtlasRegion;
using platform::skeleton::Attachment;
using platform::skeleton::AttachmentTools;
using platform::skeleton::MeshAttachment;
using platform::skeleton::RegionAttachment;
using platform::skeleton::Skin;

// Cuts towards zero, so 63.9 gives 63; pixel positions and sizes in this file go through it, while
// scaled original sizes and offsets are rounded.
int Trunc(float f) { return static_cast<int>(f); }
// Nearest, ties to even, as the rounding of the region sizes asks.
int RoundEven(float f) { return static_cast<int>(std::nearbyint(f)); }
// At 90 or 270 degrees the region lies on its side in the page, so its width runs along the page's
// height.
bool Turned(const AtlasRegion& r) { return r.degrees == 90 || r.degrees == 270; }

// Null for an attachment without a region, which is how IsRenderable tells the two kinds apart.
std::shared_ptr<AtlasRegion> RegionOf(const Attachment& a) { return a.rendererObject(); }

// Attachments that are neither region nor mesh are left as they are, without a message.
void SetRegion(Attachment& a, std::shared_ptr<AtlasRegion> region) {
  if (auto* r = dynamic_cast<RegionAttachment*>(&a)) r->SetRegion(std::move(region));
  else if (auto* m = dynamic_cast<MeshAttachment*>(&a)) m->SetRegion(std::move(region));
}

// Logs the message even when the caller takes it through `error`, and returns false so that a
// caller can fail in one statement.
bool Fail(std::string* error, std::string message) {
  if (error) *error = message;
  Debug::LogError(message);
  return false;
}

}  // namespace

// Renderable attachments are always cloned, because phase 2 changes their region and the source
// skin must keep its own. Entries without a region skip the session: they are shared with the
// source skin or copied, as useOriginalNonrenderables says, and a null entry is stored as null.
RepackedSkin SpineX::GetRepackedAttachmentsSkin(const Skin* o, const std::string& newName, TextureFormat textureFormat,
                                                bool mipmaps, bool useOriginalNonrenderables) {
  if (o == nullptr) throw std::invalid_argument("Skin was null");
  auto skin = std::make_shared<Skin>(newName);
  skin->bones = o->bones;
  skin->constraints = o->constraints;
  auto session = std::make_shared<RepackSession>();
  // Creates the list at index 0, which the loop below writes to without a check.
  session->texturesToPackAtParam.assign(1, {});
  for (const auto& entry : o->entries()) {
    const auto& attachment = entry.attachment;
    if (!IsRenderable(attachment.get())) {
      skin->SetAttachment(entry.slotIndex, entry.name,
                          useOriginalNonrenderables || !attachment ? attachment : attachment->Copy());
      continue;
    }
    std::shared_ptr<Attachment> copy;
    if (auto* mesh = dynamic_cast<const MeshAttachment*>(attachment.get())) copy = mesh->NewLinkedMesh();
    else copy = attachment->Copy();
    auto region = RegionOf(*copy);
    int index = -1;
    // Regions are told apart by object, not by content: two equal regions in separate objects are
    // packed twice. Three attachments over regions A, B, A get the indices 0, 1, 0 and need two
    // pictures.
    if (auto seen = session->existingRegions.find(region.get()); seen != session->existingRegions.end()) {
      index = seen->second;
    } else if (region->width <= 0 || region->height <= 0) {
      // An empty rectangle would divide by zero in the fit and the coding:
      // the attachment stays on its source region.
      Debug::LogWarning("SpineX: region '" + region->name + "' of " + std::to_string(region->width) + " x " +
                        std::to_string(region->height) + " stays out of the pack");
    } else {
      index = static_cast<int>(session->originalRegions.size());
      // This shared pointer also keeps the region alive, so that the raw pointer used as the map
      // key cannot be reused for another region during the session.
      session->originalRegions.push_back(region);
      // Pushed even when ToTextureX returns null, so that picture k goes on belonging to region k.
      session->texturesToPackAtParam[0].push_back(ToTextureX(region, textureFormat, mipmaps, 0, false, false));
      session->existingRegions.emplace(region.get(), index);
    }
    // Both lists grow together, also for an index of -1, since phase 2 reads them with the same
    // position.
    session->regionIndices.push_back(index);
    session->repackedAttachments.push_back(copy);
    skin->SetAttachment(entry.slotIndex, entry.name, copy);
  }
  return {skin, session};
}

// The outputs are emptied first and set only at the very end, so a failed call leaves all three
// null. The caller needs its own hold on materialPropertySource if outputMaterial owns it too,
// because the reset comes before the source is read.
bool SpineX::RepackByRegions(RepackSession& session, const Skin* /*skin*/, const std::string& newName,
                             TextureFormat /*textureFormat*/, const Material* materialPropertySource,
                             std::shared_ptr<Material>& outputMaterial, std::shared_ptr<Texture2D>& outputTexture,
                             std::shared_ptr<Texture2D>& outputLookupTex, int maxAtlasSize, int padding, bool mipmaps,
                             bool clearCache, bool /*useOriginalNonrenderables*/, std::string* error) {
  outputTexture.reset();
  outputLookupTex.reset();
  outputMaterial.reset();
  const std::size_t count = session.originalRegions.size();
  // Checked before anything is built: region 63 takes the texels 126 and 127, and a region 64
  // would write past the end of infoCache.
  if (count > static_cast<std::size_t>(kMaxRegions)) {
    return Fail(error, "SpineX.RepackByRegions: " + std::to_string(count) + " distinct regions, the lookup holds " +
                           std::to_string(kMaxRegions));
  }
  auto material = std::make_shared<Material>(materialPropertySource ? materialPropertySource->shader()
                                                                    : std::string(kDefaultShader));
  if (materialPropertySource) {
    // Copied before the atlas and the lookup are set, since the copy would otherwise put the
    // source's textures back over them.
    material->CopyPropertiesFromMaterial(*materialPropertySource);
    material->SetShaderKeywords(materialPropertySource->shaderKeywords());
  }
  material->SetName(newName);

  // The atlas is RGBA32 whatever format is asked: compression comes later.
  auto& pictures = session.texturesToPackAtParam.empty() ? session.texturesToPackAtParam.emplace_back()
                                                         : session.texturesToPackAtParam[0];
  auto atlas = std::make_shared<Texture2D>(maxAtlasSize, maxAtlasSize, TextureFormat::RGBA32, mipmaps);
  atlas->SetMipMapBias(kAtlasMipMapBias);
  // The first picture decides filtering and wrapping for the whole atlas. The mipmap bias set
  // above survives, as it is not among the copied attributes.
  if (!pictures.empty() && pictures[0]) CopyTextureAttributesFrom(*atlas, *pictures[0]);
  atlas->SetName(newName);
  std::vector<Rect> rects;
  if (!pictures.empty()) {
    // Gives one UV rectangle per picture in the same order; a different count is taken as failure,
    // because the loop below reads rects[k] for every region.
    rects = atlas->PackTextures(pictures, padding, maxAtlasSize);
    if (rects.size() != pictures.size())
      return Fail(error, "SpineX.RepackByRegions: " + std::to_string(pictures.size()) + " pictures do not pack into " +
                             std::to_string(maxAtlasSize) + " x " + std::to_string(maxAtlasSize));
  }
  material->SetMainTexture(atlas);

  auto page = std::make_shared<AtlasPage>();
  page->name = newName;
  // Read after packing, which can change the atlas from the size it was created with. The pixel
  // conversions below need the final size.
  page->width = atlas->width();
  page->height = atlas->height();
  page->material = material;

  // Starting again from empty lets the same session be packed a second time: the regions are
  // derived from originalRegions, which this function leaves alone. Texels without a region stay
  // zero.
  session.infoCache.fill(Color{0.0f, 0.0f, 0.0f, 0.0f});
  session.repackedRegions.clear();
  for (std::size_t k = 0; k < count; ++k) {
    auto region = UVRectToAtlasRegion(rects[k], *session.originalRegions[k], page);
    CodingRegionUV(*region, *session.originalRegions[k], page->width, page->height, static_cast<int>(k),
                   session.infoCache);
    session.repackedRegions.push_back(region);
  }

  auto lookup = std::make_shared<Texture2D>(kLookupWidth, 1, TextureFormat::RGBA32, false);
  lookup->SetWrapMode(platform::engine::TextureWrapMode::Clamp);
  // Point filtering, no mipmaps and clamping keep the texels apart; blending would mix the
  // rectangles of neighbouring regions.
  lookup->SetFilterMode(platform::engine::FilterMode::Point);
  lookup->SetPixels(session.infoCache);
  // SetPixels changes only the copy in main memory; Apply uploads it for the shader.
  lookup->Apply();
  material->SetTexture(kLookupProperty, lookup);

  for (std::size_t i = 0; i < session.repackedAttachments.size(); ++i) {
    auto& attachment = session.repackedAttachments[i];
    const int index = session.regionIndices[i];
    if (!IsRenderable(attachment.get()) || index < 0) continue;
    // Attachments that shared a source region share the repacked region object too, so a later
    // change to it shows on all of them.
    SetRegion(*attachment, session.repackedRegions[static_cast<std::size_t>(index)]);
  }
  // Reached only on success; the early failures leave the cache filled.
  if (clearCache) AttachmentTools::ClearCache();
  outputTexture = atlas;
  outputLookupTex = lookup;
  outputMaterial = material;
  return true;
}

// Builds a region over the sprite, adjusts its offsets and UVs, then lets GetRemappedClone make
// the clone. The source attachment is not altered, but its page material may be.
std::shared_ptr<Attachment> SpineX::GetRemappedCloneEx(const Attachment& o, const platform::engine::Sprite& sprite,
                                                       const Material* sourceMaterial, bool premultiplyAlpha,
                                                       bool cloneMeshAsLinked, bool useOriginalRegionSize,
                                                       bool pivotShiftsMeshUVCoords, bool useOriginalRegionScale,
                                                       bool useTextureSize) {
  const Material plain{std::string(kDefaultShader)};
  const Material& source = sourceMaterial ? *sourceMaterial : plain;
  auto oldRegion = RegionOf(o);
  std::shared_ptr<AtlasRegion> region;
  if (premultiplyAlpha) {
    region = AttachmentTools::ToAtlasRegionPMAClone(sprite, source);
  } else {
    std::shared_ptr<Material> material;
    // A material with this name is reused instead of copied again, so whatever else draws with
    // that object changes picture as well. Any other material is copied and given the name, by
    // which the next remap finds it.
    if (oldRegion && oldRegion->page && oldRegion->page->material &&
        oldRegion->page->material->name() == kAttachMaterialName) {
      material = oldRegion->page->material;
    } else {
      material = Material::Copy(source);
      material->SetName(kAttachMaterialName);
    }
    material->SetMainTexture(sprite.texture());
    region = AttachmentTools::ToAtlasRegion(sprite, material);
  }
  // Has to come before the fit below, which turns offsets into a shift of the UV centre: with zero
  // offsets a mesh is centred on the picture.
  if (!pivotShiftsMeshUVCoords && dynamic_cast<const MeshAttachment*>(&o)) {
    region->offsetX = 0.0f;
    region->offsetY = 0.0f;
  }
  if (useTextureSize && oldRegion) UVRegionFitTexSize(*region, *oldRegion);
  // World units per pixel: 100 pixels per unit give 0.01. With useOriginalRegionScale a region
  // attachment keeps its former density, so a width of 3 over 200 original pixels gives 0.015. The
  // test for a positive width keeps the division valid.
  float scale = 1.0f / sprite.pixelsPerUnit();
  if (auto* r = dynamic_cast<const RegionAttachment*>(&o); r && useOriginalRegionScale && r->region() &&
                                                           r->region()->originalWidth > 0) {
    scale = r->width / static_cast<float>(r->region()->originalWidth);
  }
  return AttachmentTools::GetRemappedClone(o, region, cloneMeshAsLinked, useOriginalRegionSize, scale);
}

// Takes a finished region, so the premultiply and pivot flags have no effect and there is no
// sprite to give a scale; kDefaultScale stands in for it.
std::shared_ptr<Attachment> SpineX::GetRemappedCloneEx(const Attachment& o, std::shared_ptr<AtlasRegion> atlasRegion,
                                                       bool /*premultiplyAlpha*/, bool cloneMeshAsLinked,
                                                       bool useOriginalRegionSize, bool /*pivotShiftsMeshUVCoords*/,
                                                       bool useOriginalRegionScale) {
  float scale = kDefaultScale;
  if (auto* r = dynamic_cast<const RegionAttachment*>(&o); r && useOriginalRegionScale && r->region() &&
                                                           r->region()->originalWidth > 0) {
    scale = r->width / static_cast<float>(r->region()->originalWidth);
  }
  return AttachmentTools::GetRemappedClone(o, std::move(atlasRegion), cloneMeshAsLinked, useOriginalRegionSize, scale);
}

// Sets the UVs so that a window of the old region's size lies over the new picture, centred apart
// from the offsets. An old width of 100 on a new one of 200 gives u 0.25 to 0.75; an old width of
// 300 gives -0.25 to 1.25, beyond the picture. The offsets are zeroed because the centre now
// contains them.
void SpineX::UVRegionFitTexSize(AtlasRegion& atlasRegion, const AtlasRegion& oldRegion) {
  const float W = static_cast<float>(atlasRegion.width);
  const float H = static_cast<float>(atlasRegion.height);
  // An empty region has no centre to fit around.
  if (atlasRegion.width <= 0 || atlasRegion.height <= 0) return;
  const float w = static_cast<float>(oldRegion.width);
  const float h = static_cast<float>(oldRegion.height);
  const float cu = 0.5f - atlasRegion.offsetX / W;
  const float cv = 0.5f - atlasRegion.offsetY / H;
  const float hu = w / (2.0f * W);
  const float hv = h / (2.0f * H);
  atlasRegion.u = cu - hu;
  atlasRegion.u2 = cu + hu;
  atlasRegion.v = cv + hv;
  atlasRegion.v2 = cv - hv;
  atlasRegion.offsetX = 0.0f;
  atlasRegion.offsetY = 0.0f;
}

// Turns a packed UV rectangle into a region on the new page, carrying the reference's trimming
// over in proportion, since packing may have scaled the picture.
std::shared_ptr<AtlasRegion> SpineX::UVRectToAtlasRegion(const Rect& uvRect, const AtlasRegion& reference,
                                                         const std::shared_ptr<AtlasPage>& page) {
  const float W = static_cast<float>(page->width);
  const float H = static_cast<float>(page->height);
  const float px = uvRect.x * W;
  float py = uvRect.y * H;
  const float pw = uvRect.width * W;
  const float ph = uvRect.height * H;
  // UVs count from the bottom and region pixels from the top: on a height of 1024, a rectangle at
  // 256 with height 128 gets y 640.
  py = H - py - ph;
  auto region = std::make_shared<AtlasRegion>();
  region->x = Trunc(px);
  region->y = Trunc(py);
  if (Turned(reference)) {
    region->width = Trunc(ph);
    region->height = Trunc(pw);
  } else {
    region->width = Trunc(pw);
    region->height = Trunc(ph);
  }
  const float refW = static_cast<float>(reference.width);
  const float refH = static_cast<float>(reference.height);
  // An empty reference has no scale to carry over: the new region is untrimmed.
  if (reference.width > 0) {
    // With width 100, original width 120 and offset 10, a picture packed at width 50 gets original
    // width 60 and offset 5.
    region->originalWidth =
        RoundEven(static_cast<float>(reference.originalWidth) / refW * static_cast<float>(region->width));
    region->offsetX = static_cast<float>(RoundEven(reference.offsetX * static_cast<float>(region->width) / refW));
  } else {
    region->originalWidth = region->width;
  }
  if (reference.height > 0) {
    region->originalHeight =
        RoundEven(static_cast<float>(reference.originalHeight) / refH * static_cast<float>(region->height));
    region->offsetY = static_cast<float>(RoundEven(reference.offsetY * static_cast<float>(region->height) / refH));
  } else {
    region->originalHeight = region->height;
  }
  // Must follow the scaling above, which works with the swapped sizes.
  if (reference.degrees == 270) {
    region->width = Trunc(pw);
    region->height = Trunc(ph);
  }
  region->page = page;
  region->name = reference.name;
  region->u = uvRect.xMin();
  // v holds the upper edge and v2 the lower one; CodingRegionUV relies on this order.
  region->v = uvRect.yMax();
  region->u2 = uvRect.xMax();
  region->v2 = uvRect.yMin();
  region->index = -1;
  region->rotate = reference.rotate;
  region->degrees = reference.degrees;
  return region;
}

// Writes the region's rectangle to the lookup and adds its number to the UVs as whole tens plus 5.
// The id must lie within 0 to 63 and the call may run only once per region, as the shift adds up.
void SpineX::CodingRegionUV(AtlasRegion& reg, const AtlasRegion& old, int width, int height, int id,
                            std::array<Color, 128>& infoCache) {
  const float W = static_cast<float>(width);
  const float H = static_cast<float>(height);
  Color lookup{0.0f, 0.0f, 1.0f, 1.0f};
  const bool whole = Approx(old.u, 0.0f, kRegionTolerance) && Approx(old.u2, 1.0f, kRegionTolerance) &&
                     Approx(old.v2, 0.0f, kRegionTolerance) && Approx(old.v, 1.0f, kRegionTolerance);
  if (!whole) {
    // The corners are saved before the UVs are overwritten. The old UVs are then laid out from the
    // lower left corner at the old size in pixels: with u 0.5, W 1024, oldW 256 and old UVs 0.25
    // to 0.75, the new ones are 0.5625 and 0.6875. They may pass the packed rectangle, whose
    // bounds the lookup keeps. A region covering its whole picture keeps its packed UVs and a
    // lookup of 0 to 1.
    lookup = Color{reg.u, reg.v2, reg.u2, reg.v};
    const float u = reg.u;
    const float v2 = reg.v2;
    const float oldW = static_cast<float>(old.width);
    const float oldH = static_cast<float>(old.height);
    reg.u = (u * W + old.u * oldW) / W;
    reg.u2 = (u * W + old.u2 * oldW) / W;
    reg.v = (v2 * H + old.v * oldH) / H;
    reg.v2 = (v2 * H + old.v2 * oldH) / H;
  }
  infoCache[static_cast<std::size_t>(2 * id)] = lookup;
  infoCache[static_cast<std::size_t>(2 * id + 1)] = lookup;
  // Splits the id into decimal digits: 37 gives b 3 and a 7, so u moves by 75 and v by 35.
  const float tenth = static_cast<float>(id) * 0.1f;
  const int b = Trunc(tenth);
  const int a = id - 10 * b;
  const float du = static_cast<float>(10 * a + 5);
  const float dv = static_cast<float>(10 * b + 5);
  reg.u += du;
  reg.u2 += du;
  reg.v += dv;
  reg.v2 += dv;
}

// Returns the page's own texture when the region fills it, otherwise a cut-out, so the result may
// be shared and should not be written to. Null when the region or its texture is absent.
std::shared_ptr<Texture2D> SpineX::ToTextureX(const std::shared_ptr<AtlasRegion>& ar, TextureFormat textureFormat,
                                              bool mipmaps, int texturePropertyId, bool linear, bool applyPMA) {
  if (!ar) return nullptr;
  auto texture = GetTexture(*ar, texturePropertyId);
  if (!texture) return nullptr;
  Rect rect = GetSpineAtlasRect(*ar, true);
  rect.y = static_cast<float>(texture->height()) - rect.y - rect.height;
  if (texture->width() == Trunc(rect.width) && texture->height() == Trunc(rect.height)) return texture;
  return AttachmentTools::ToTexture(ar, textureFormat, mipmaps, texturePropertyId, linear, applyPMA);
}

bool SpineX::IsRenderable(const Attachment* a) { return a != nullptr && a->rendererObject() != nullptr; }

std::shared_ptr<Texture2D> SpineX::GetTexture(const AtlasRegion& region, int texturePropertyId) {
  if (!region.page || !region.page->material) return nullptr;
  return texturePropertyId == 0 ? region.page->material->mainTexture()
                                : region.page->material->GetTexture(texturePropertyId);
}

std::shared_ptr<Texture2D> SpineX::GetMainTexture(const AtlasRegion& region) { return GetTexture(region, 0); }

// With includeRotate the result is the area taken up in the page: a turned region of 256 x 128
// covers 128 x 256.
Rect SpineX::GetSpineAtlasRect(const AtlasRegion& region, bool includeRotate) {
  if (includeRotate && Turned(region))
    return Rect{static_cast<float>(region.x), static_cast<float>(region.y), static_cast<float>(region.height),
                static_cast<float>(region.width)};
  return Rect{static_cast<float>(region.x), static_cast<float>(region.y), static_cast<float>(region.width),
              static_cast<float>(region.height)};
}

// Scales only: no flip of y and no rounding, so the result still counts from the same edge as the
// UVs.
Rect SpineX::UVRectToTextureRect(const Rect& uvRect, int texWidth, int texHeight) {
  const float w = static_cast<float>(texWidth);
  const float h = static_cast<float>(texHeight);
  return Rect{uvRect.x * w, uvRect.y * h, uvRect.width * w, uvRect.height * h};
}

// Sampling settings only; pixels, size, name and mipmap bias stay the destination's.
void SpineX::CopyTextureAttributesFrom(Texture2D& destination, const Texture2D& source) {
  destination.SetFilterMode(source.filterMode());
  destination.SetAnisoLevel(source.anisoLevel());
  destination.SetWrapModeU(source.wrapModeU());
  destination.SetWrapModeV(source.wrapModeV());
  destination.SetWrapModeW(source.wrapModeW());
}

}  // namespace body
