// The small shared vocabulary of the older asset layer: how an asset is
// managed, the states of its load, the kinds of resource event, and two plain
// records of an asset. Nothing here owns anything.
#pragma once

#include <string>

#include "framework/events/Delegate.h"

namespace res {

enum class ManagerType : int { Unkown = -1, Auto = 0, Manual = 1 };
enum class AssetState : int { Waiting = 0, Loading = 1, Completed = 2, WillDestroy = 3, Destroy = 4 };
enum class EventType : int { ResourceStatistics_Load = 0, ResourceStatistics_UI = 1 };

class AssetObject {
 public:
  using Event = fw::LocalMulticastDelegate<void()>;

  std::string key;
  ManagerType managerType = ManagerType::Unkown;
  Event loadComplete;
  Event unloadComplete;
  Event loadFailure;
  float assetCount = 0.0f;
  float loadProgress = 0.0f;
  bool isLoaded = false;
  AssetState assetState = AssetState::Waiting;

  void OnLoadComplete() { loadComplete.Invoke(); }
  void OnUnloadComplete() { unloadComplete.Invoke(); }
  void OnLoadFailure() { loadFailure.Invoke(); }
};

struct ResourceAsset {
  std::string path;
  // The bundle's path without its ".ab" extension.
  std::string assetbundlePath;
  std::string assetName;
  // With its dot.
  std::string ext;
};

}  // namespace res
