// Reader of skeleton data files (JSON): bones with their setup positions,
// animations with their durations, slots, atlas pages with their
// PNG picture and regions, and skins of region, mesh and point attachments.
// A file that does not have that shape is refused with SkeletonDataError
// naming the file and the path in it ("hero.json: /slots/2/bone: ..."); no
// data is handed out then. Main thread only.
//
//   {"bones": [{"name": "root"}, {"name": "body", "parent": "root", "x": 0, "y": 1.2}],
//    "animations": [{"name": "born", "duration": 0.5}, {"name": "loop", "duration": 1}],
//    "slots": [{"name": "Slot_tou/zui", "bone": "body", "attachment": "tou=zui=-1"}],
//    "pages": [{"name": "hero", "png": "Assets/Art/Characters/hero.png",
//               "regions": [{"name": "tou=zui=-1", "x": 0, "y": 0, "width": 40, "height": 30,
//                            "offsetX": 0, "offsetY": 0, "originalWidth": 40, "originalHeight": 30,
//                            "degrees": 0}]}],
//    "skins": [{"name": "default", "bones": [], "constraints": [],
//               "attachments": [{"slot": "Slot_tou/zui", "name": "tou=zui=-1", "type": "region",
//                                "region": "tou=zui=-1", "width": 40, "height": 30}]}]}
//
// A mesh gives "uvs" (pairs in 0..1 of the untrimmed picture), "vertices",
// "triangles" and optionally "parent" (an earlier mesh of the same skin it is
// linked to); a point gives "x", "y", "rotation". The skin named "default"
// is the default skin. Page sizes come from their pictures. An animation may
// list "events" ({"name": "Start", "time": 0.1}, times not negative) and the
// file a "defaultMix" in seconds.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/Texture2D.h"
#include "platform/skeleton/Skeleton.h"

namespace platform::skeleton {

class SkeletonDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SkeletonJson {
 public:
  // The picture of a page by its address; null, or an exception, refuses it.
  using PageLoader = std::function<std::shared_ptr<engine::Texture2D>(const std::string& address)>;
  static constexpr std::string_view kPageShader = "Spine/Skeleton";

  static std::shared_ptr<SkeletonData> Read(std::string_view file, std::string_view text, const PageLoader& pages);
  // Pages read through the process's content catalog, at once.
  static std::shared_ptr<SkeletonData> ReadFromCatalog(std::string_view file, std::string_view text);
  // Loads a data file by its catalog address, pages through the catalog too.
  static std::shared_ptr<SkeletonData> LoadFromCatalog(const std::string& address);
};

}  // namespace platform::skeleton
