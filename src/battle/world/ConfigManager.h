// The process-wide holder of the global battle configuration: an engine
// component in the first scene, kept across scene loads. Battle code reads the
// global settings through its world's configs(), the scripts through Instance(),
// at any time after start-up; every accessor gives null while no manager or no
// global config is there, so a missing piece of content shows as absent
// settings, never as a crash. The accessors into the global config are defined
// beside its type (level/GlobalGameConfig.cpp). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/data/AssetReader.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Component.h"
#include "presentation/config/RepresentConfig.h"
#include "resources/ScriptableContent.h"

namespace body {
class BodyConfigAsset;
}

namespace GameLogic {

class AgentCommonConfig;
class ArmCategoryConfigAssets;
class BuffConfigMap;
class GlobalGameConfig;

class ConfigManager : public platform::engine::Component {
 public:
  static ConfigManager* Instance() { return s_instance; }

  std::shared_ptr<GlobalGameConfig> globalGameConfig;
  bool openDamageLog = false;
  bool openBattleLog = false;

  view::RepresentConfig* representConfig() const;
  AgentCommonConfig* agentCommonConfig() const;
  ArmCategoryConfigAssets* armCategoryConfig() const;
  view::RepresentConfig* GetRepresentConfig() const { return representConfig(); }
  body::BodyConfigAsset* bodyElemConfig() const;
  BuffConfigMap* buffConfigs() const;
  // 0 without a global config.
  float minPhysicalMoveStep() const;

  // The view rotation of a height-per-depth ratio: asin(ratio) in degrees about (-1, 0, 0).
  static platform::engine::Quaternion SceneRotation(float sceneYZratio);

  // Loads the content asset at `configAsset`, a ScriptableContent<T>, and hands
  // its data to `callback` (when set) once the load completes. A load that fails
  // or does not read is logged with the address and calls nothing.
  template <class T>
  static void LoadConfig(const std::string& configAsset, std::function<void(const T&)> callback = {});

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static void LogLoadFailure(std::string_view address, std::string_view why);
  static ConfigManager* s_instance;
};

template <class T>
void ConfigManager::LoadConfig(const std::string& configAsset, std::function<void(const T&)> callback) {
  auto handle = platform::content::Catalog::Instance().LoadAssetAsync(configAsset);
  handle.Completed([configAsset, callback = std::move(callback)](
                       platform::content::AsyncOperationHandle<platform::content::TextAsset> done) {
    if (done.Status() != platform::content::AsyncOperationStatus::Succeeded) {
      LogLoadFailure(configAsset, done.OperationException());
      done.Release();
      return;
    }
    res::ScriptableContent<T> content;
    std::vector<std::string> errors;
    const bool read = fw::AssetReader::ReadRecord(configAsset, done.Result().text, content, &errors);
    done.Release();
    if (!read) return;
    if (callback) callback(content.data);
  });
}

}  // namespace GameLogic
