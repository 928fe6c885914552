#include "resources/ResourceLoader.h"

#include "platform/engine/Engine.h"

namespace res {

namespace {
// The engine's scene load as a routine's wait.
class SceneActivation : public fw::AsyncOperation {
 public:
  explicit SceneActivation(std::shared_ptr<const platform::engine::Engine::SceneLoadOperation> load)
      : load_(std::move(load)) {}
  bool isDone() const override { return !load_ || load_->isDone; }

 private:
  std::shared_ptr<const platform::engine::Engine::SceneLoadOperation> load_;
};
}  // namespace

std::shared_ptr<fw::AsyncOperation> SceneInstance::ActivateAsync() const {
  platform::engine::Engine* engine = platform::engine::Engine::Current();
  if (!engine) return nullptr;
  engine->RegisterScene(file_->name(), [file = file_](platform::engine::Scene&) { file->Build(); });
  return std::make_shared<SceneActivation>(engine->LoadSceneAsync(file_->name(), mode_));
}

std::shared_ptr<SceneLoad> ResourceLoader::LoadScene(std::string address, platform::engine::LoadSceneMode mode) {
  if (address.rfind(kScenePrefix, 0) != 0) address = kScenePrefix + address;
  auto load = std::make_shared<SceneLoad>();
  auto handle = platform::content::Catalog::Instance().LoadAssetAsync(address);
  handle.Completed([address, load, mode](platform::content::AsyncOperationHandle<platform::content::TextAsset> done) {
    if (done.Status() == platform::content::AsyncOperationStatus::Succeeded) {
      try {
        auto file = std::make_shared<const platform::engine::SceneFile>(
            platform::engine::SceneFile::Parse(address, done.Result().text));
        load->asset = std::make_shared<SceneInstance>(std::move(file), mode);
      } catch (const platform::engine::SceneFileError& e) {
        load->error = e.what();
      }
    } else {
      load->error = done.OperationException();
    }
    done.Release();
    load->status = load->asset ? LoadStatus::Succeeded : LoadStatus::Failed;
  });
  return load;
}

}  // namespace res
