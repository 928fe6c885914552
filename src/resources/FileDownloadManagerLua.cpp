#include <optional>
#include <string>

#include "platform/engine/Texture2D.h"
#include "platform/lua/LuaEnv.h"
#include "resources/FileDownloadManager.h"
#include "resources/ResourcesLua.h"

namespace res {

// The scripts see the picture weakly (whoever keeps it alive owns it) and the
// bytes as a string.
void RegisterFileDownloadManagerLua(platform::lua::LuaEnv& env) {
  using M = FileDownloadManager;
  env.Class<M>("res.FileDownloadManager")
      .Function("StartDownload",
                [](const std::string& url, const std::optional<platform::lua::LuaFunction>& callback, bool rawOnly) {
                  DownloadCallback forward;
                  if (callback && *callback) {
                    forward = [callback = *callback](const std::string& u, const Texture& texture,
                                                     const ByteData& bytes) {
                      std::optional<Texture2DHandle> handle;
                      if (texture) handle = Texture2DHandle{texture, nullptr};
                      std::optional<std::string> text;
                      if (bytes) text.emplace(bytes->begin(), bytes->end());
                      callback.Call(u, handle, text).Check();
                    };
                  }
                  M::StartDownload(url, std::move(forward), rawOnly);
                })
      .Function("StopDownload", [](const std::string& url) { return M::StopDownload(url); })
      .Function("ExistFile", [](const std::optional<std::string>& url) { return M::ExistFile(url); })
      .Function("DeleteFile", [](const std::string& url) { M::DeleteFile(url); })
      .Function("DeleteAllFiles", [] { M::DeleteAllFiles(); })
      .Function("DeleteAllTempFiles", [](const std::string& extension) { M::DeleteAllTempFiles(extension); })
      .StaticProperty(
          "MaxSyncDownloadCount", [] { return M::MaxSyncDownloadCount(); },
          [](int count) { M::SetMaxSyncDownloadCount(count); })
      .StaticProperty("CanDownload", [] { return M::CanDownload(); })
      .StaticProperty("SavePathRoot", [] { return M::SavePathRoot(); })
      .StaticProperty(
          "onDownloadFileFinished", [] { return M::onDownloadFileFinished() != nullptr; },
          [](const std::optional<platform::lua::LuaFunction>& handler) {
            if (handler && *handler) {
              M::onDownloadFileFinished() = [handler = *handler](const std::string& url) {
                handler.Call(url).Check();
              };
            } else {
              M::onDownloadFileFinished() = nullptr;
            }
          });
}

}  // namespace res
