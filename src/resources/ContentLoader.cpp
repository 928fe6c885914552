/*
 * Turns a Load call into one answer. The `deliver` closure is built first and carries the id, the
 * user data and the callback through the catalog's request; a refused key, a failed load and a
 * success all leave through it.
 */
#include "resources/ContentLoader.h"

#include <exception>
#include <memory>
#include <utility>

#include "framework/text/Log.h"
#include "platform/content/Catalog.h"

namespace res {

namespace {

void LogFailure(const std::string& key, const std::string& reason) {
  if (auto* log = fw::Log::Error()) log->Put("ContentLoader: \"{0}\" did not load: {1}", key, reason);
}

}  // namespace

void ContentLoader::Load(const std::string& logicalResourceId, std::any userData, LoadCallback callback) {
  if (!callback && !OnLoadCallback) return;
  const std::string key = kContentPrefix + logicalResourceId;
  // The receiver is chosen at completion: a loader given no callback hands
  // the content to whatever OnLoadCallback holds by then.
  std::weak_ptr<bool> alive = alive_;
  auto deliver = [this, alive, callback = std::move(callback), logicalResourceId, userData = std::move(userData)](
                     const std::string& content, ContentType type) {
    // Expires together with the loader's alive_, so `this` is not touched once the loader is gone.
    if (alive.expired()) return;
    const LoadCallback& receiver = callback ? callback : OnLoadCallback;
    if (receiver) receiver(content, type, logicalResourceId, userData);
  };
  platform::content::AsyncOperationHandle<platform::content::TextAsset> handle;
  try {
    handle = platform::content::Catalog::Instance().LoadAssetAsync(key);
  } catch (const std::exception& error) {
    LogFailure(key, error.what());
    // A key the catalog refuses is answered from inside Load, before it returns.
    deliver(std::string(), ContentType::None);
    return;
  }
  handle.Completed([key, deliver = std::move(deliver)](platform::content::AsyncOperationHandle<platform::content::TextAsset> done) {
    if (done.Status() != platform::content::AsyncOperationStatus::Succeeded) {
      LogFailure(key, done.OperationException());
      done.Release();
      deliver(std::string(), ContentType::None);
      return;
    }
    // Copied out because the handle is released before the receiver runs.
    std::string content = done.Result().text;
    done.Release();
    deliver(content, ContentType::Proto);
  });
}

}  // namespace res
