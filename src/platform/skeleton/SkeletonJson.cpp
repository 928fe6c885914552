/*
 * Turns a skeleton's JSON text into a SkeletonData, checking names, types and references on the
 * way. Reader fills one data object section by section, in an order that lets later sections look
 * up what earlier ones added. A failed check throws a SkeletonDataError that carries the file and
 * a path such as /bones/2/parent, and no partly read data is handed out. LoadFromCatalog fetches
 * the text, and ReadFromCatalog supplies a page loader that fetches the images; Read takes a page
 * loader of the caller's choice.
 */
#include "platform/skeleton/SkeletonJson.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/content/Catalog.h"
#include "platform/engine/Material.h"

namespace platform::skeleton {
namespace {

using nlohmann::json;

// Reads one file. The helpers take the JSON path of the object at hand only to name the place in
// errors. The page loader is held by reference and must outlive the reader.
class Reader {
 public:
  Reader(std::string_view file, const SkeletonJson::PageLoader& pages) : file_(file), pages_(pages) {}

  // Never returns, so code after a check may rely on it, as when an iterator is dereferenced right
  // below. An empty path stands for the root and prints as a slash.
  [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
    throw SkeletonDataError(file_ + ": " + (path.empty() ? "/" : path) + ": " + what);
  }

  const json& Field(const json& object, const std::string& path, const char* name) const {
    auto it = object.find(name);
    if (it == object.end()) Fail(path + "/" + name, "missing");
    return *it;
  }
  // The fallback is for a missing field only: a field of another type is refused even when it is
  // optional, and an empty text is accepted as given.
  std::string Text(const json& object, const std::string& path, const char* name, bool required = true,
                   std::string fallback = {}) const {
    auto it = object.find(name);
    if (it == object.end()) {
      if (required) Fail(path + "/" + name, "missing");
      return fallback;
    }
    if (!it->is_string()) Fail(path + "/" + name, "must be text");
    return it->get<std::string>();
  }
  float Number(const json& object, const std::string& path, const char* name, float fallback = 0.0f) const {
    auto it = object.find(name);
    if (it == object.end()) return fallback;
    if (!it->is_number()) Fail(path + "/" + name, "must be a number");
    return it->get<float>();
  }
  int Integer(const json& object, const std::string& path, const char* name, int fallback = 0) const {
    auto it = object.find(name);
    if (it == object.end()) return fallback;
    // The range is tested on 64 bits before narrowing: 3000000000 does not fit an int and is
    // refused. So is 2.0, which the parser holds as a floating-point number.
    if (!it->is_number_integer() || !std::in_range<int>(it->get<std::int64_t>()))
      Fail(path + "/" + name, "must be an integer");
    return it->get<int>();
  }
  const json& List(const json& object, const std::string& path, const char* name) const {
    // A static list lets a missing field return a reference that outlives the call; callers then
    // loop over nothing.
    static const json empty = json::array();
    auto it = object.find(name);
    if (it == object.end()) return empty;
    if (!it->is_array()) Fail(path + "/" + name, "must be a list");
    return *it;
  }
  void Object(const json& value, const std::string& path) const {
    if (!value.is_object()) Fail(path, "must be an object");
  }

  std::shared_ptr<SkeletonData> Read(std::string_view text) {
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) Fail("", "not JSON");
    Object(root, "");
    auto data = std::make_shared<SkeletonData>();
    data->name = file_;
    // The order matters: slots name bones, and attachments in skins name slots and the regions
    // read with the pages. Skins read earlier would find none of them.
    ReadBones(root, *data);
    ReadSlots(root, *data);
    ReadPages(root, *data);
    ReadSkins(root, *data);
    ReadAnimations(root, *data);
    ReadDefaultMix(root, *data);
    return data;
  }

 private:
  void ReadBones(const json& root, SkeletonData& data) {
    const json& bones = List(root, "", "bones");
    for (std::size_t i = 0; i < bones.size(); ++i) {
      const std::string path = "/bones/" + std::to_string(i);
      Object(bones[i], path);
      BoneData bone{static_cast<int>(i), Text(bones[i], path, "name"), -1};
      if (data.FindBone(bone.name)) Fail(path + "/name", "bone '" + bone.name + "' listed twice");
      if (bones[i].contains("parent")) {
        // The bone itself is added only at the end of the loop body, so it cannot be its own
        // parent and no cycle can form. A parent's index is thus below its child's, which the
        // Skeleton constructor relies on when it reads bones_ at that index.
        const auto* parent = data.FindBone(Text(bones[i], path, "parent"));
        if (!parent) Fail(path + "/parent", "no earlier bone of that name");
        bone.parent = parent->index;
      }
      bone.x = Finite(bones[i], path, "x");
      bone.y = Finite(bones[i], path, "y");
      data.bones.push_back(std::move(bone));
    }
  }

  // Read wide first: a value past the float range is refused, not narrowed.
  float Finite(const json& object, const std::string& path, const char* name) const {
    auto it = object.find(name);
    if (it == object.end()) return 0.0f;
    if (!it->is_number()) Fail(path + "/" + name, "must be a number");
    // 1e39 is a finite double but exceeds the float maximum of about 3.4e38, so it fails here
    // before the cast, whose result would be undefined.
    const double value = it->get<double>();
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
      Fail(path + "/" + name, "must be a finite number");
    return static_cast<float>(value);
  }

  void ReadAnimations(const json& root, SkeletonData& data) {
    const json& animations = List(root, "", "animations");
    for (std::size_t i = 0; i < animations.size(); ++i) {
      const std::string path = "/animations/" + std::to_string(i);
      Object(animations[i], path);
      AnimationData animation{Text(animations[i], path, "name"), Finite(animations[i], path, "duration"), {}};
      if (animation.duration < 0.0f) Fail(path + "/duration", "must not be negative");
      if (data.FindAnimation(animation.name))
        Fail(path + "/name", "animation '" + animation.name + "' listed twice");
      ReadEvents(animations[i], path, animation);
      data.animations.push_back(std::move(animation));
    }
  }

  // Optional; a name may key several events (readers of the data report that).
  void ReadEvents(const json& in, const std::string& path, AnimationData& animation) {
    if (!in.contains("events")) return;
    const json& events = List(in, path, "events");
    animation.events.reserve(events.size());
    for (std::size_t e = 0; e < events.size(); ++e) {
      const std::string at = path + "/events/" + std::to_string(e);
      Object(events[e], at);
      AnimationEvent event{Text(events[e], at, "name"), Finite(events[e], at, "time")};
      if (event.time < 0.0f) Fail(at + "/time", "must not be negative");
      animation.events.push_back(std::move(event));
    }
  }

  void ReadDefaultMix(const json& root, SkeletonData& data) {
    data.defaultMix = Finite(root, "", "defaultMix");
    if (data.defaultMix < 0.0f) Fail("/defaultMix", "must not be negative");
  }

  void ReadSlots(const json& root, SkeletonData& data) {
    const json& slots = List(root, "", "slots");
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const std::string path = "/slots/" + std::to_string(i);
      Object(slots[i], path);
      SlotData slot;
      slot.index = static_cast<int>(i);
      slot.name = Text(slots[i], path, "name");
      if (data.FindSlotIndex(slot.name) >= 0) Fail(path + "/name", "slot '" + slot.name + "' listed twice");
      // The bone is required only if the file lists bones. Without bones the name is not looked up
      // and boneIndex stays 0.
      const std::string bone = Text(slots[i], path, "bone", !data.bones.empty());
      if (!data.bones.empty()) {
        const auto* found = data.FindBone(bone);
        if (!found) Fail(path + "/bone", "no bone '" + bone + "'");
        slot.boneIndex = found->index;
      }
      // Only the name is kept: skins are not read yet, and which attachment it means depends on
      // the skin a Skeleton has when it looks the name up.
      slot.attachmentName = Text(slots[i], path, "attachment", false);
      data.slots.push_back(std::move(slot));
    }
  }

  void ReadPages(const json& root, SkeletonData& data) {
    const json& pages = List(root, "", "pages");
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const std::string path = "/pages/" + std::to_string(i);
      Object(pages[i], path);
      auto page = std::make_shared<AtlasPage>();
      page->name = Text(pages[i], path, "name");
      const std::string png = Text(pages[i], path, "png");
      std::shared_ptr<engine::Texture2D> texture;
      try {
        // An empty loader counts as a page that does not load. What a loader throws is wrapped, so
        // the error names the page's path.
        texture = pages_ ? pages_(png) : nullptr;
      } catch (const std::exception& e) {
        Fail(path + "/png", std::string("'") + png + "' does not load: " + e.what());
      }
      if (!texture) Fail(path + "/png", "'" + png + "' does not load");
      // The page size comes from the image, not from the JSON; the region bounds are checked
      // against it.
      page->width = texture->width();
      page->height = texture->height();
      page->material = std::make_shared<engine::Material>(std::string(SkeletonJson::kPageShader));
      page->material->SetName(page->name);
      page->material->SetMainTexture(texture);
      const json& regions = List(pages[i], path, "regions");
      // Each region takes a shared pointer to the page and is checked against its size, so the
      // page must be filled in before this loop and moved away only after it.
      for (std::size_t r = 0; r < regions.size(); ++r) ReadRegion(regions[r], path + "/regions/" + std::to_string(r), page, data);
      data.pages.push_back(std::move(page));
    }
  }

  void ReadRegion(const json& in, const std::string& path, const std::shared_ptr<AtlasPage>& page, SkeletonData& data) {
    Object(in, path);
    auto region = std::make_shared<AtlasRegion>();
    region->page = page;
    region->name = Text(in, path, "name");
    if (data.FindRegion(region->name)) Fail(path + "/name", "region '" + region->name + "' listed twice");
    region->x = Integer(in, path, "x");
    region->y = Integer(in, path, "y");
    region->width = Integer(in, path, "width");
    region->height = Integer(in, path, "height");
    region->degrees = Integer(in, path, "degrees");
    if (region->degrees != 0 && region->degrees != 90 && region->degrees != 180 && region->degrees != 270)
      Fail(path + "/degrees", "must be 0, 90, 180 or 270");
    region->rotate = region->degrees != 0;
    // A quarter turn swaps the sides on the page: a region of 40 x 20 at 90 degrees covers 20 x 40
    // there, while 180 keeps 40 x 20.
    const bool turned = region->degrees == 90 || region->degrees == 270;
    const int onPageW = turned ? region->height : region->width;
    const int onPageH = turned ? region->width : region->height;
    // The sums are taken in long long, since x near the int maximum plus a width would overflow.
    // On a page 100 wide, x 90 with 10 across ends at 100 and passes; 11 across fails.
    if (region->width <= 0 || region->height <= 0 || region->x < 0 || region->y < 0 ||
        static_cast<long long>(region->x) + onPageW > page->width ||
        static_cast<long long>(region->y) + onPageH > page->height)
      Fail(path, "region '" + region->name + "' lies outside its page of " + std::to_string(page->width) + " x " +
                     std::to_string(page->height));
    region->offsetX = Number(in, path, "offsetX");
    region->offsetY = Number(in, path, "offsetY");
    // The original size falls back to the region's own; attachments take it as their default size
    // below.
    region->originalWidth = Integer(in, path, "originalWidth", region->width);
    region->originalHeight = Integer(in, path, "originalHeight", region->height);
    const float W = static_cast<float>(page->width);
    const float H = static_cast<float>(page->height);
    // Page rows run from the top; texture coordinates from the bottom.
    region->u = static_cast<float>(region->x) / W;
    region->u2 = static_cast<float>(region->x + onPageW) / W;
    // On a page of 200 x 100, a region at x 50, y 20 covering 40 x 30 gets u 0.25, u2 0.45, v 0.8
    // and v2 0.5. So v is the top edge and is larger than v2.
    region->v = (H - static_cast<float>(region->y)) / H;
    region->v2 = (H - static_cast<float>(region->y + onPageH)) / H;
    region->index = static_cast<int>(data.regions.size());
    data.regions.push_back(std::move(region));
  }

  std::vector<float> Floats(const json& in, const std::string& path, const char* name) const {
    const json& list = List(in, path, name);
    std::vector<float> out;
    out.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (!list[i].is_number()) Fail(path + "/" + name + "/" + std::to_string(i), "must be a number");
      out.push_back(list[i].get<float>());
    }
    return out;
  }

  // An attachment without a region field uses the region of its own name, which the callers pass
  // as the fallback.
  std::shared_ptr<AtlasRegion> RegionOf(const json& in, const std::string& path, const SkeletonData& data,
                                        const std::string& fallback) const {
    const std::string name = Text(in, path, "region", false, fallback);
    auto region = data.FindRegion(name);
    if (!region) Fail(path + "/region", "no region '" + name + "'");
    return region;
  }

  // Makes one attachment by its type, region when none is given. The meshes map holds the meshes
  // of the same skin read so far and is only looked up here; ReadSkins adds to it.
  std::shared_ptr<Attachment> ReadAttachment(const json& in, const std::string& path, const SkeletonData& data,
                                             const std::map<std::string, std::shared_ptr<MeshAttachment>>& meshes) {
    const std::string name = Text(in, path, "name");
    const std::string type = Text(in, path, "type", false, "region");
    if (type == "region") {
      auto a = std::make_shared<RegionAttachment>(name);
      auto region = RegionOf(in, path, data, name);
      a->path = region->name;
      a->x = Number(in, path, "x");
      a->y = Number(in, path, "y");
      a->rotation = Number(in, path, "rotation");
      a->scaleX = Number(in, path, "scaleX", 1.0f);
      a->scaleY = Number(in, path, "scaleY", 1.0f);
      a->width = Number(in, path, "width", static_cast<float>(region->originalWidth));
      a->height = Number(in, path, "height", static_cast<float>(region->originalHeight));
      a->SetRegion(region);
      return a;
    }
    if (type == "mesh") {
      auto region = RegionOf(in, path, data, name);
      std::shared_ptr<MeshAttachment> mesh;
      if (in.contains("parent")) {
        const std::string parent = Text(in, path, "parent");
        auto it = meshes.find(parent);
        if (it == meshes.end()) Fail(path + "/parent", "no earlier mesh '" + parent + "' in this skin");
        // A linked mesh starts from its parent, so uvs, vertices and triangles in its entry are
        // not read; name, path, size and region are set from the entry.
        mesh = it->second->NewLinkedMesh();
        mesh->SetName(name);
      } else {
        mesh = std::make_shared<MeshAttachment>(name);
        MeshAttachment::Geometry geometry;
        geometry.regionUVs = Floats(in, path, "uvs");
        geometry.vertices = Floats(in, path, "vertices");
        if (geometry.regionUVs.size() % 2 != 0) Fail(path + "/uvs", "must hold pairs");
        const json& triangles = List(in, path, "triangles");
        for (std::size_t i = 0; i < triangles.size(); ++i) {
          const auto vertexCount = geometry.regionUVs.size() / 2;
          // The sign is checked before the cast to size_t, which would turn -1 into a huge number.
          // With 8 uv numbers there are 4 vertices, so 0 to 3 pass and 4 is refused.
          if (!triangles[i].is_number_integer() || triangles[i].get<std::int64_t>() < 0 ||
              static_cast<std::size_t>(triangles[i].get<std::int64_t>()) >= vertexCount)
            Fail(path + "/triangles/" + std::to_string(i), "must name a vertex");
          geometry.triangles.push_back(triangles[i].get<int>());
        }
        geometry.hullLength = Integer(in, path, "hull");
        mesh->SetGeometry(std::move(geometry));
      }
      mesh->path = region->name;
      mesh->width = Number(in, path, "width", static_cast<float>(region->originalWidth));
      mesh->height = Number(in, path, "height", static_cast<float>(region->originalHeight));
      mesh->SetRegion(region);
      return mesh;
    }
    if (type == "point") {
      auto point = std::make_shared<PointAttachment>(name);
      point->x = Number(in, path, "x");
      point->y = Number(in, path, "y");
      point->rotation = Number(in, path, "rotation");
      return point;
    }
    Fail(path + "/type", "unknown attachment type '" + type + "'");
  }

  void ReadSkins(const json& root, SkeletonData& data) {
    const json& skins = List(root, "", "skins");
    for (std::size_t i = 0; i < skins.size(); ++i) {
      const std::string path = "/skins/" + std::to_string(i);
      Object(skins[i], path);
      auto skin = std::make_shared<Skin>(Text(skins[i], path, "name"));
      if (data.FindSkin(skin->name())) Fail(path + "/name", "skin '" + skin->name() + "' listed twice");
      for (const char* list : {"bones", "constraints"}) {
        const json& names = List(skins[i], path, list);
        for (std::size_t n = 0; n < names.size(); ++n) {
          if (!names[n].is_string()) Fail(path + "/" + list + "/" + std::to_string(n), "must be text");
          (std::string_view(list) == "bones" ? skin->bones : skin->constraints).push_back(names[n].get<std::string>());
        }
      }
      // Made anew for each skin, so a linked mesh cannot reach a parent in another skin.
      std::map<std::string, std::shared_ptr<MeshAttachment>> meshes;
      const json& attachments = List(skins[i], path, "attachments");
      for (std::size_t a = 0; a < attachments.size(); ++a) {
        const std::string apath = path + "/attachments/" + std::to_string(a);
        Object(attachments[a], apath);
        const std::string slot = Text(attachments[a], apath, "slot");
        const int slotIndex = data.FindSlotIndex(slot);
        if (slotIndex < 0) Fail(apath + "/slot", "no slot '" + slot + "'");
        auto attachment = ReadAttachment(attachments[a], apath, data, meshes);
        // A later mesh of the same name, say on another slot, replaces the earlier one here, so a
        // parent name means the latest such mesh read before the child.
        if (auto mesh = std::dynamic_pointer_cast<MeshAttachment>(attachment)) meshes[attachment->name()] = mesh;
        skin->SetAttachment(slotIndex, attachment->name(), attachment);
      }
      // The default skin stays in the list too. It has to be noted before the next line moves the
      // pointer out.
      if (skin->name() == "default") data.defaultSkin = skin;
      data.skins.push_back(std::move(skin));
    }
  }

  std::string file_;
  const SkeletonJson::PageLoader& pages_;
};

}  // namespace

std::shared_ptr<SkeletonData> SkeletonJson::Read(std::string_view file, std::string_view text,
                                                 const PageLoader& pages) {
  return Reader(file, pages).Read(text);
}

std::shared_ptr<SkeletonData> SkeletonJson::ReadFromCatalog(std::string_view file, std::string_view text) {
  // Loads one page image; errors are thrown and reach ReadPages, which adds the file and path.
  return Read(file, text, [](const std::string& address) -> std::shared_ptr<engine::Texture2D> {
    auto handle = content::Catalog::Instance().LoadAssetAsync(address);
    handle.WaitForCompletion();
    if (handle.Status() != content::AsyncOperationStatus::Succeeded) {
      std::string error = handle.OperationException();
      handle.Release();
      throw std::runtime_error(error);
    }
    // The bytes are copied out so that they outlive the released handle while the image is
    // decoded.
    const std::string bytes = handle.Result().text;
    handle.Release();
    auto texture = std::make_shared<engine::Texture2D>(1, 1);
    std::string error;
    if (!texture->LoadImage({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, &error))
      throw std::runtime_error(error);
    // The stem drops folders and extension: pages/hero.png gives hero.
    texture->SetName(std::filesystem::path(address).stem().string());
    return texture;
  });
}

std::shared_ptr<SkeletonData> SkeletonJson::LoadFromCatalog(const std::string& address) {
  auto handle = content::Catalog::Instance().LoadAssetAsync(address);
  handle.WaitForCompletion();
  if (handle.Status() != content::AsyncOperationStatus::Succeeded) {
    std::string error = handle.OperationException();
    handle.Release();
    // Load errors take the same type as reading errors, with the address in the place of the file
    // name.
    throw SkeletonDataError(address + ": " + error);
  }
  const std::string text = handle.Result().text;
  handle.Release();
  return ReadFromCatalog(address, text);
}

}  // namespace platform::skeleton
