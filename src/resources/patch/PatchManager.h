// The frame of a staged patch flow: one stage object per stage kind, the
// stages (only the first does something yet: it ranks the patch servers), and
// the records the flow is to work with. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace res::patch {

enum class EStageType : std::int32_t { InitStage = 0, VersionStage = 1, UpDataStage = 2, ExitStage = 6 };

enum class ePatchAsset : std::int32_t { Lua = 0, Config = 1, Bundle = 2, SoLib = 3, Other = 4 };

struct CDNAddress {
  std::string name;
  std::string value;
};

struct PatchConfig {
  std::string APK_URL;
  std::string VER_URL;
  std::vector<CDNAddress> RES_URLs;
  bool EnableBkgDownload = false;
  bool EnableNeedResFirestDownload = false;
};

struct CAssetDetail {
  std::string RelativeName;
  std::string MD5Name;
  ePatchAsset AssetType = ePatchAsset::Lua;
  bool BZip = false;
  std::uint32_t DownloadXXHValue = 0;
  std::uint32_t DownloadFileSize = 0;
  std::uint32_t SourceXXHValue = 0;
  std::uint32_t SourceFileSize = 0;
};

struct CRCCache {};

// Compares stage kinds as plain integers.
struct EStageTypeComparer {
  bool operator()(EStageType x, EStageType y) const {
    return static_cast<std::int32_t>(x) < static_cast<std::int32_t>(y);
  }
  static bool Equals(EStageType x, EStageType y) { return x == y; }
  static std::int32_t GetHashCode(EStageType x) { return static_cast<std::int32_t>(x); }
};

class BaseStage {
 public:
  virtual ~BaseStage() = default;
  virtual void OnEnter() = 0;
  virtual void OnUpdate() = 0;
  virtual void OnExit() = 0;
};

class InitStage : public BaseStage {
 public:
  // The setting that lists the candidate servers, comma-separated.
  static constexpr const char* kAddressesSetting = "PatchServerAddresses";
  // Starts a selection among the configured servers, each pinged 5 times.
  void OnEnter() override;
  void OnUpdate() override {}
  void OnExit() override {}
};

// Stages whose work is not settled yet: every operation raises
// std::logic_error "not implemented".
class UnfinishedStage : public BaseStage {
 public:
  void OnEnter() override { NotImplemented(); }
  void OnUpdate() override { NotImplemented(); }
  void OnExit() override { NotImplemented(); }

 private:
  [[noreturn]] static void NotImplemented() { throw std::logic_error("not implemented"); }
};
class VersionStage : public UnfinishedStage {};
class DownloadResStage : public UnfinishedStage {};
class MoveResStage : public UnfinishedStage {};

class ExitStage : public BaseStage {
 public:
  void OnEnter() override {}
  void OnUpdate() override {}
  void OnExit() override {}
};

class PatchManager {
 public:
  // Enters the init and version stages once; calls none of their operations.
  void OnEnter();
  void OnUpdate(float) {}
  void OnExit() {}

  template <class T>
  T* GetStage(EStageType stageType) const {
    auto it = m_PatchStageMap.find(stageType);
    return it == m_PatchStageMap.end() ? nullptr : dynamic_cast<T*>(it->second.get());
  }

 private:
  std::map<EStageType, std::unique_ptr<BaseStage>, EStageTypeComparer> m_PatchStageMap;
};

}  // namespace res::patch
