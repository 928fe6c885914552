// The start-up update on the first scene: it asks the update server where
// content lives (falling back to the local-network addresses), offers a newer
// application package when one is published, otherwise checks and updates
// the content catalogs and places the update screen under "/Canvas". Every
// address passes the transport rule before a request; the install address is
// opened only when http or https. The last one made is Instance; its steps
// run as routines of the component. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/tasks/Routine.h"
#include "framework/tasks/RoutineRunner.h"
#include "platform/content/AsyncOperationHandle.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform::gui {
class Text;
}

namespace res {

class UIUpdateMessage;

class LoadUIUpdatePrefab : public platform::engine::Component {
 public:
  static constexpr const char* INSTALL_UPDATE_CONFIG_FILE_NAME = "{0}/install_{1}.json";
  static constexpr const char* CATALOG_UPDATE_CONFIG_FILE_NAME = "{0}/catalog_{1}_{2}.json";
  static constexpr const char* NOTIFY_INSTALL_NEW_VERSION = "New version {0} found.\r\n Install now?";
  static constexpr const char* CAN_NOT_GET_UPDATE_INFORMATION_FROM_INTERNET =
      "Can't get the update information from internet.\r\n Try again ? ";
  // The runtime properties the catalog's remote addresses name.
  static constexpr const char* kCatalogUrlProperty = "LoadUIUpdatePrefab.CatalogUrl";
  static constexpr const char* kResUrlProperty = "LoadUIUpdatePrefab.ResUrl";

  LoadUIUpdatePrefab();
  ~LoadUIUpdatePrefab() override;

  static LoadUIUpdatePrefab* Instance();
  static std::string CatalogUrl();
  static std::string ResUrl();
  static void CheckNeedUpdateBackground(std::function<void(bool)> callback);
  // Registers the two runtime properties with the catalog; once per process.
  static void RegisterRuntimeProperties();

  // -1, 0 or 1; a part that is no integer counts as -1, a part the second
  // version lacks as 0.
  static int CompareVersions(std::string_view version1, std::string_view version2);
  // The fields a catalog document sets; false for no object.
  struct CatalogDocument {
    std::optional<std::string> CatalogUrl, ResUrl, OnlineData;
  };
  static std::optional<CatalogDocument> ReadCatalogDocument(std::string_view text);
  // "url" and "ver" when both are texts.
  static std::optional<std::pair<std::string, std::string>> ReadInstallDocument(std::string_view text);

  std::string m_strPlatform;
  platform::engine::ObjectRef<platform::gui::Text> m_text;
  std::string m_strUpdateConfigUrl;
  std::string m_strLanCatalogUrl;
  std::string m_strLanResUrl;
  std::string m_strCatalogUrl;
  std::string m_strResUrl;
  std::string m_strApkUpUrl;
  std::function<void(bool)> m_CheckUpdateBackgroundCallBack;
  platform::engine::ObjectRef<UIUpdateMessage> m_uiUpdateMessage;

  fw::Routine GetCatalogUpdateUrl(bool& found);
  fw::Routine CheckInstallUpdatePacket(std::optional<std::string>& address);
  fw::Routine GetRequest(std::string address, std::optional<std::string>& body);
  fw::Routine UpdateCatalog(platform::content::AsyncOperationStatus& status);
  void UpdateCatalogAndInitPrefabe();
  void CheckUpdatetingFile();

 protected:
  void Start() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnDestroy() override;

 private:
  fw::Routine StartFlow();
  fw::Routine UpdateCatalogAndInitPrefabeRoutine();
  fw::Routine Background();
  void SetStatus(const std::string& text);

  fw::RoutineRunner runner_;
};

}  // namespace res
