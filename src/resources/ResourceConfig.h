// Constants and small helpers of the asset layer: file names and folders of
// the built-in content, and the fixed built-in stand-ins of the update screens.
#pragma once

#include <string>
#include <string_view>

#include "resources/AssetObject.h"
#include "resources/PathManager.h"

namespace res {

class ResourceConfig {
 public:
  static constexpr int MAX_LOADING_COUNT = 10;
  static constexpr float ASSET_GC_TIME = 60.0f;
  static constexpr std::string_view ab = ".ab";
  static constexpr std::string_view ResourceManifestJson = "manifest.bin";
  static constexpr std::string_view abPath = "ResourcesAb/";
  static constexpr std::string_view FILELIST = "filelist.txt";
  // When set, the first-run copy takes bundles too.
  static inline bool CopyToPersistentPath = false;

  // The built-in content folder with a trailing "/", backslashes turned into "/".
  static std::string StreamingAssetsPath() { return PathManager::StreamingAssetsPath(); }
  // The platform folder below the content roots; the client only builds the
  // Android layout.
  static std::string GetPlatformPath() { return std::string(PathManager::k_DataAndroid); }

  static bool IsImage(const ResourceAsset& asset) {
    return asset.ext == ".png" || asset.ext == ".jpg" || asset.ext == ".tga";
  }

  // The update screens load from fixed built-in resources whatever the
  // downloaded content says; true when `path` names one of them.
  static bool GetInnerFixedResourcePath(const std::string& path, std::string& resPath) {
    struct Fixed {
      std::string_view suffix;
      std::string_view resource;
    };
    static constexpr Fixed kFixed[] = {
        {"uiupdatepanel", "UpdatePrefab/UIUpdatePanel"},
        {"uiupdaterespanel", "UpdatePrefab/UIUpdateResPanel"},
        {"uiupdatetippanel", "UpdatePrefab/UIUpdateTipPanel"},
    };
    for (const Fixed& fixed : kFixed) {
      if (std::string_view(path).ends_with(fixed.suffix)) {
        resPath = std::string(fixed.resource);
        return true;
      }
    }
    resPath = path;
    return false;
  }
};

}  // namespace res
