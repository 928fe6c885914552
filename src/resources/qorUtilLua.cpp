#include "resources/qorUtilLua.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Texture2D.h"
#include "resources/ResourcesLua.h"
#include "platform/lua/LuaEnv.h"
#include "resources/qorUtil.h"

namespace qor {
namespace {

using Bytes = qorUtil::Bytes;
using OptText = std::optional<std::string>;
using OptBytes = std::optional<Bytes>;

const Bytes* Or(const OptBytes& bytes) { return bytes ? &*bytes : nullptr; }

void BindFiles(platform::lua::ClassBuilder<qorUtil>& util) {
  util.Function("creatMultiDir", [](const std::string& dir, bool bFile) { qorUtil::creatMultiDir(dir, bFile); })
      .Function("isFileExist", [](const std::string& path) { return qorUtil::isFileExist(path); })
      .Function("getFileSize", [](const std::string& path) { return qorUtil::getFileSize(path); })
      .Function("getFiles", [](const std::string& folder) { return qorUtil::getFiles(folder); })
      .Function("getFileData", [](const std::string& path) { return qorUtil::getFileData(path); })
      .Function("deleteFile", [](const std::string& path) { qorUtil::deleteFile(path); })
      .Function("deletePath", [](const std::string& path) { return qorUtil::deletePath(path); })
      .Function("moveFolder", [](const std::string& from, const std::string& to) { return qorUtil::moveFolder(from, to); })
      .Function("moveFile", [](const std::string& from, const std::string& to) { return qorUtil::moveFile(from, to); })
      .Function("copyFile", [](const std::string& from, const std::string& to) { return qorUtil::copyFile(from, to); })
      .Function("saveFile",
                [](const OptText& path, const OptText& text) {
                  return path && text && qorUtil::saveFile(*path, *text);
                })
      .Function("saveFile", [](const OptText& path, const OptBytes& data, std::int64_t size) {
        return path && qorUtil::saveFile(*path, Or(data), size);
      });
}

void BindCopies(platform::lua::ClassBuilder<qorUtil>& util) {
  util.Function("copyFileAsync",
                [](const std::string& from, const std::string& to) { qorUtil::copyFileAsync(from, to); })
      .Function("getCopyNum", [] { return qorUtil::getCopyNum(); })
      .Function("getCopyFinishedNum", [] { return qorUtil::getCopyFinishedNum(); })
      .Function("hasCopyError", [] { return qorUtil::hasCopyError(); })
      .Function("ResetCopyData", [] { qorUtil::ResetCopyData(); });
}

void BindChecksumsAndDevice(platform::lua::ClassBuilder<qorUtil>& util) {
  util.Function("calcCRC", [](const OptBytes& data, std::int64_t size) { return qorUtil::calcCRC(Or(data), size); })
      .Function("calcCRCByFile", [](const std::string& path) { return qorUtil::calcCRCByFile(path); })
      .Function("GetLanLanguage", [](const std::string& key) { return qorUtil::GetLanLanguage(key); })
      .Function("Restart", [](int time) { qorUtil::Restart(time); })
      .Function("getNetworkType", [] { return qorUtil::getNetworkType(); })
      .Function("isWifiConnected", [] { return qorUtil::isWifiConnected(); })
      .Function("ReloadManifestFile", [] { qorUtil::ReloadManifestFile(); })
      .Function("AstcFileToTexture", [](const OptBytes& bytes) -> std::optional<res::Texture2DHandle> {
        std::unique_ptr<platform::engine::Texture2D> texture = qorUtil::AstcFileToTexture(Or(bytes));
        if (!texture) return std::nullopt;
        res::Texture2DHandle handle;
        handle.owned = std::move(texture);
        return handle;
      });
}

void BindRequests(platform::lua::ClassBuilder<qorUtil>& util) {
  util.Function("luaQorHttpRequest",
                [](const std::string& url, const std::string& sucObj, const std::string& sucFunc,
                   const std::string& failObj, const std::string& failFunc, int retry, int timeout) {
                  qorUtil::luaQorHttpRequest(url, sucObj, sucFunc, failObj, failFunc, retry, timeout);
                })
      .Function("LuaQorHttpRequestByFile",
                [](const std::string& url, const std::string& sucObj, const std::string& sucFunc,
                   const std::string& failObj, const std::string& failFunc, const std::string& progressObj,
                   const std::string& progressFunc, int retry, const std::string& path) {
                  qorUtil::LuaQorHttpRequestByFile(url, sucObj, sucFunc, failObj, failFunc, progressObj,
                                                   progressFunc, retry, path);
                })
      .Function("LuaQorHttpRequestEx",
                [](std::int64_t seq, int getOrPost, const std::string& url,
                   const std::optional<platform::lua::LuaTable>& headers, const OptText& data,
                   const std::string& sucObj, const std::string& sucFunc, const std::string& failObj,
                   const std::string& failFunc, int retry, int timeout) {
                  std::optional<std::vector<std::pair<std::string, std::string>>> pairs;
                  if (headers && *headers) pairs = headers->TextEntries().value();
                  qorUtil::LuaQorHttpRequestEx(seq, getOrPost, url, pairs ? &*pairs : nullptr, data.value_or(""),
                                               sucObj, sucFunc, failObj, failFunc, retry, timeout);
                })
      .Function("luaPing", [](const std::string& ip, const std::string& obj,
                              const std::string& func) { return qorUtil::luaPing(ip, obj, func); })
      .Function("setPingTimeout", [](float timeout) { qorUtil::setPingTimeout(timeout); });
}

}  // namespace

void RegisterqorUtilLua(platform::lua::LuaEnv& env) {
  auto util = env.Class<qorUtil>("qor.qorUtil");
  BindFiles(util);
  BindCopies(util);
  BindChecksumsAndDevice(util);
  BindRequests(util);
}

}  // namespace qor
