// The engine's asset services the resource layer calls: unloading one asset
// from memory and clearing the download cache. The stand-in counts what it
// was asked, for tests to read. Main thread only.
#pragma once

namespace platform::engine {

class Object;

class Resources {
 public:
  // A template is destroyed, a texture drops its data. A scene object or a
  // component is refused with an error entry (false); null is ignored.
  static bool UnloadAsset(Object* asset);
  static int unloadAssetCount();
};

class Caching {
 public:
  // Nothing is cached here: the call is counted and answers true.
  static bool ClearCache();
  static int clearCacheCount();
};

}  // namespace platform::engine
