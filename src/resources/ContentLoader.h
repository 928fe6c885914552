// Fetches a text asset of the content by logical id ("Assets/" + id) and
// hands its bytes to a callback on a later frame, with the id and the
// caller's user data. Every delivered load reports Proto content: the mode is
// kept for callers and does not change what Load does. A load that fails
// (a key the catalog refuses, a missing or unreadable asset) is logged with
// its key and delivered as None content without bytes, so a receiver that
// waits on it is always answered. A loader destroyed before its loads
// complete delivers nothing. Main thread only.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

namespace res {

class ContentLoader {
 public:
  enum class Mode : int { JsonBeforeProto = 0, Json = 1, Proto = 2 };
  enum class ContentType : int { None = 0, Json = 1, Proto = 2 };
  using LoadCallback = std::function<void(const std::string& content, ContentType contentType,
                                          const std::string& logicalResourceId, const std::any& userData)>;

  static constexpr const char* kContentPrefix = "Assets/";

  ContentLoader() = default;
  explicit ContentLoader(LoadCallback onLoadCallback) : OnLoadCallback(std::move(onLoadCallback)) {}
  ContentLoader(const ContentLoader&) = delete;
  ContentLoader& operator=(const ContentLoader&) = delete;

  // Without `callback` the loader's OnLoadCallback as it is at completion
  // receives the content; without either nothing is loaded.
  void Load(const std::string& logicalResourceId, std::any userData = {}, LoadCallback callback = nullptr);

  Mode CurrentMode = Mode::Proto;
  LoadCallback OnLoadCallback;

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace res
