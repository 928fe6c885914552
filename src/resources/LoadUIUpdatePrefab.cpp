/*
 * Runs the start-up sequence as a chain of routines: settle the addresses, look for a newer
 * application package, then bring the content catalogs up to date and create the update screen. A
 * nested routine hands its result back through a reference to a local of the routine that yields
 * it, so that frame must stay alive until the nested one ends. The content addresses are members
 * that the catalog reaches through two registered getters, so they have to be settled before the
 * catalog is initialized. A separate background check uses the same catalog but only reports
 * whether an update exists.
 */
#include "resources/LoadUIUpdatePrefab.h"

#include <charconv>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "framework/text/Format.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"
#include "platform/gui/Graphic.h"
#include "platform/web/Transport.h"
#include "platform/web/WebRequest.h"
#include "resources/AppServices.h"
#include "resources/ContentUpdate.h"
#include "resources/UIUpdateMessage.h"

namespace res {
namespace {

using platform::content::AsyncOperationStatus;
using platform::content::Catalog;
using platform::engine::Debug;

// Holds the current component without owning it. The constructor overwrites it, so the newest
// component wins.
LoadUIUpdatePrefab*& Current() {
  static LoadUIUpdatePrefab* instance = nullptr;
  return instance;
}

constexpr const char* kLogIn = "log_in";
constexpr std::string_view kPlatformToken = "{Application.platform}";

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, or the loop would not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A whole number as the platform's integer parse takes it; none otherwise.
std::optional<int> ParseInt(std::string_view part) {
  while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
  while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
  // from_chars does not accept a leading plus sign, so it is taken off first.
  if (!part.empty() && part.front() == '+') part.remove_prefix(1);
  int value = 0;
  const auto r = std::from_chars(part.data(), part.data() + part.size(), value);
  // The whole part has to be consumed: "12a" stops at the letter and gives none, as does a number
  // too large for an int.
  if (part.empty() || r.ec != std::errc() || r.ptr != part.data() + part.size()) return std::nullopt;
  return value;
}

// Gives one part more than there are dots, so "1..2" has an empty middle part and "" yields a
// single empty one. The parts are views into `text` and must not outlive it.
std::vector<std::string_view> SplitDots(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// Waits for a catalog operation. An invalid handle counts as finished, since a routine waiting on
// it would otherwise never go on. The handle is captured by value, so the condition does not
// depend on the caller's variable.
template <class H>
fw::WaitUntil Done(H handle) {
  return fw::WaitUntil{[handle] { return !handle.IsValid() || handle.IsDone(); }};
}

}  // namespace

LoadUIUpdatePrefab::LoadUIUpdatePrefab() { Current() = this; }

LoadUIUpdatePrefab::~LoadUIUpdatePrefab() {
  // An older component destroyed after a newer one was made must not clear the newer one's
  // registration.
  if (Current() == this) Current() = nullptr;
}

LoadUIUpdatePrefab* LoadUIUpdatePrefab::Instance() { return Current(); }

std::string LoadUIUpdatePrefab::CatalogUrl() { return Current() ? Current()->m_strCatalogUrl : std::string(); }

std::string LoadUIUpdatePrefab::ResUrl() { return Current() ? Current()->m_strResUrl : std::string(); }

void LoadUIUpdatePrefab::RegisterRuntimeProperties() {
  // The functions are registered, not their present results, so a call made later answers with the
  // address held at that time.
  Catalog::SetRuntimeProperty(kCatalogUrlProperty, &CatalogUrl);
  Catalog::SetRuntimeProperty(kResUrlProperty, &ResUrl);
}

// Parts are compared as numbers from left to right and the first difference decides: "1.10.0"
// against "1.9.3" gives 1, because 10 > 9. The loop runs over the parts of version1, so the order
// of the arguments matters. "1.2.1" against "1.2" compares 1 with 0 at the end and gives 1.
int LoadUIUpdatePrefab::CompareVersions(std::string_view version1, std::string_view version2) {
  const auto first = SplitDots(version1);
  const auto second = SplitDots(version2);
  for (size_t i = 0; i < first.size(); ++i) {
    const int a = ParseInt(first[i]).value_or(-1);
    const int b = i < second.size() ? ParseInt(second[i]).value_or(-1) : 0;
    if (a < b) return -1;
    if (a > b) return 1;
  }
  return 0;
}

std::optional<LoadUIUpdatePrefab::CatalogDocument> LoadUIUpdatePrefab::ReadCatalogDocument(std::string_view text) {
  // With exceptions turned off, broken text parses to a discarded value, which is no object, so it
  // takes the same exit as valid JSON of another kind.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  CatalogDocument out;
  // A field of the wrong type is treated like a missing one; the remaining fields are still read.
  if (auto it = doc.find("CatalogUrl"); it != doc.end() && it->is_string()) out.CatalogUrl = it->get<std::string>();
  if (auto it = doc.find("ResUrl"); it != doc.end() && it->is_string()) out.ResUrl = it->get<std::string>();
  // Kept as JSON text, so the receiver parses it again.
  if (auto it = doc.find("OnlineData"); it != doc.end() && it->is_object()) out.OnlineData = it->dump();
  return out;
}

std::optional<std::pair<std::string, std::string>> LoadUIUpdatePrefab::ReadInstallDocument(std::string_view text) {
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  const auto url = doc.find("url");
  const auto ver = doc.find("ver");
  // Both fields are needed here, unlike in the catalog document: a version without an address
  // could not be offered.
  if (url == doc.end() || ver == doc.end() || !url->is_string() || !ver->is_string()) return std::nullopt;
  return std::make_pair(url->get<std::string>(), ver->get<std::string>());
}

void LoadUIUpdatePrefab::SetStatus(const std::string& text) {
  if (auto* status = m_text.Get()) status->SetText(text);
}

void LoadUIUpdatePrefab::Start() { runner_.Start(StartFlow()); }

void LoadUIUpdatePrefab::OnApplicationFocus(bool hasFocus) {
  platform::engine::Screen::SetSleepTimeout(hasFocus ? platform::engine::Screen::kNeverSleep
                                                     : platform::engine::Screen::kSystemSetting);
}

void LoadUIUpdatePrefab::OnDestroy() {
  // The timeout is set on the screen, not on this component, so it has to be put back when the
  // component goes away.
  platform::engine::Screen::SetSleepTimeout(platform::engine::Screen::kSystemSetting);
}

fw::Routine LoadUIUpdatePrefab::StartFlow() {
  platform::engine::Screen::SetSleepTimeout(platform::engine::Screen::kNeverSleep);
  // Addresses left unset on the component are the build's default settings.
  const auto& settings = AppServices::Get();
  // A value set on the component wins; the settings fill only empty ones.
  if (m_strUpdateConfigUrl.empty()) m_strUpdateConfigUrl = settings.GetString("", "UpdateConfigUrl");
  if (m_strLanCatalogUrl.empty()) m_strLanCatalogUrl = settings.GetString("", "LanCatalogUrl");
  if (m_strLanResUrl.empty()) m_strLanResUrl = settings.GetString("", "LanResUrl");
  m_strPlatform = platform::engine::Application::platform() == platform::engine::RuntimePlatform::IPhonePlayer
                      ? "iOS"
                      : "Android";
  // m_strPlatform must be chosen before this line. On an Android device "x/{Application.platform}"
  // becomes "x/Android".
  m_strUpdateConfigUrl = ReplaceAll(m_strUpdateConfigUrl, kPlatformToken, m_strPlatform);
  m_strApkUpUrl = m_strUpdateConfigUrl;
  bool found = false;
  co_yield GetCatalogUpdateUrl(found);
  // A document with just one of the two addresses also counts as not found. Both are then
  // replaced, so a server address is never paired with a local-network one, and the package check
  // moves to the fallback address as well.
  if (!found) {
    m_strCatalogUrl = ReplaceAll(m_strLanCatalogUrl, kPlatformToken, m_strPlatform);
    m_strResUrl = ReplaceAll(m_strLanResUrl, kPlatformToken, m_strPlatform);
    m_strApkUpUrl = m_strCatalogUrl;
  }
  const auto& services = AppServices::Get();
  services.TimeEvent(kLogIn);
  std::optional<std::string> address;
  co_yield CheckInstallUpdatePacket(address);
  services.Track(kLogIn, {{"step", "CheckAppUpdate"}});
  // A newer package ends the sequence: the catalogs are not touched and no update screen is
  // created, whatever the user answers.
  if (address) co_return;
  services.TimeEvent(kLogIn);
  // Starts a routine of its own that this one does not wait for, so the Track call below does not
  // mark the end of the catalog update.
  UpdateCatalogAndInitPrefabe();
  services.Track(kLogIn, {{"step", "CheckResUpdate"}});
}

fw::Routine LoadUIUpdatePrefab::GetCatalogUpdateUrl(bool& found) {
  // Cleared first, so a failed request cannot leave addresses from an earlier run in place.
  m_strCatalogUrl.clear();
  m_strResUrl.clear();
  std::optional<std::string> body;
  // With the base "x", identifier "app" and version "1.2" the address is "x/catalog_app_1.2.json".
  co_yield GetRequest(fw::Format(CATALOG_UPDATE_CONFIG_FILE_NAME, m_strUpdateConfigUrl,
                                 platform::engine::Application::identifier(),
                                 platform::engine::Application::version()),
                      body);
  const auto doc = body ? ReadCatalogDocument(*body) : std::nullopt;
  if (!doc) {
    found = false;
    co_return;
  }
  if (doc->CatalogUrl) m_strCatalogUrl = *doc->CatalogUrl;
  if (doc->ResUrl) m_strResUrl = *doc->ResUrl;
  // Applied even when an address is missing and the answer will be not found.
  if (doc->OnlineData) AppServices::Get().SetOnlineDataJson(*doc->OnlineData);
  found = !m_strCatalogUrl.empty() && !m_strResUrl.empty();
}

fw::Routine LoadUIUpdatePrefab::CheckInstallUpdatePacket(std::optional<std::string>& address) {
  address.reset();
  std::optional<std::string> body;
  co_yield GetRequest(fw::Format(INSTALL_UPDATE_CONFIG_FILE_NAME, m_strApkUpUrl,
                                 platform::engine::Application::identifier()),
                      body);
  const auto doc = body ? ReadInstallDocument(*body) : std::nullopt;
  if (!doc) co_return;
  const auto& [url, ver] = *doc;
  const std::string& current = platform::engine::Application::version();
  // Only a strictly newer package goes on: a published "1.3.0" against a running "1.2.9" compares
  // as 1, while equal or older versions leave address empty.
  if (ver == current || CompareVersions(ver, current) != 1) co_return;
  if (UIUpdateMessage* box = m_uiUpdateMessage.Get()) {
    // The callback takes its own copy of url, because the document belongs to this routine's frame
    // and the user may answer after the routine has ended.
    box->Show("Tips", fw::Format(NOTIFY_INSTALL_NEW_VERSION, ver), false, [url](UIUpdateMessage&) {
      // Only a web address goes to the platform's URL handler: a published
      // document must not open files or apps on the device.
      const std::string host = platform::web::UrlHost(url);
      if (host.empty()) {
        Debug::LogWarning("the install address is not opened: only http and https are taken");
        return;
      }
      platform::engine::Application::OpenURL(url);
    });
  }
  // Set even when there is no message box to show, so the caller stops in that case too.
  address = url;
}

// The address is taken by value, so the routine's frame keeps its own copy while it is suspended.
// `body` stays none on every failure, which callers treat like an unreadable document.
fw::Routine LoadUIUpdatePrefab::GetRequest(std::string address, std::optional<std::string>& body) {
  body.reset();
  // The log gets just the last segment of the address, such as "install_app.json".
  const std::string segment = address.substr(address.rfind('/') == std::string::npos ? 0 : address.rfind('/') + 1);
  std::string why;
  if (!platform::web::TransportAllowed(address, AppServices::Get().AllowPlainTransport(), &why)) {
    Debug::Log(segment + ": Error: " + why);
    co_return;
  }
  auto request = platform::web::WebRequest::Get(address);
  co_yield request->SendWebRequest();
  // A 404 leaves body none without a log entry; other failures are logged.
  if (!request->isHttpError() && !request->isNetworkError() && request->error().empty()) {
    body = request->downloadHandler()->GetText();
    Debug::Log(segment + ":\nReceived: " + *body);
  } else if (request->responseCode() != 404) {
    Debug::Log(segment + ": Error: " + request->error());
  }
}

// If the updating file exists, deletes the cached catalogs. It has to run before the catalog is
// initialized, so that the cache is gone by then. The updating file itself stays. Errors go to the
// error code instead of being thrown, and a failed existence test counts as no file.
void LoadUIUpdatePrefab::CheckUpdatetingFile() {
  std::error_code ec;
  const std::filesystem::path persistent = platform::engine::Application::persistentDataPath();
  if (!std::filesystem::exists(ContentUpdate::UpdatingFilePath(), ec)) return;
  const auto cache = persistent / std::string(Catalog::kCatalogCacheFolder);
  if (std::filesystem::exists(cache, ec)) std::filesystem::remove_all(cache, ec);
}

fw::Routine LoadUIUpdatePrefab::UpdateCatalog(AsyncOperationStatus& status) {
  CheckUpdatetingFile();
  Catalog& catalog = Catalog::Instance();
  catalog.SetAllowPlainTransport([] { return AppServices::Get().AllowPlainTransport(); });
  auto init = catalog.InitializeAsync();
  co_yield Done(init);
  init.Release();
  auto check = catalog.CheckForCatalogUpdates();
  co_yield Done(check);
  // The caller gets the status of the check, replaced by that of the update when one runs. A
  // successful check with an empty list therefore counts as success: nothing needs updating.
  status = check.Status();
  if (status == AsyncOperationStatus::Succeeded && !check.Result().empty()) {
    // The list is stored before the update starts, and the update is given the stored list.
    ContentUpdate::updateCatalogs() = check.Result();
    auto update = catalog.UpdateCatalogs(ContentUpdate::updateCatalogs());
    co_yield Done(update);
    status = update.Status();
    if (status == AsyncOperationStatus::Failed) Debug::LogError(update.OperationException());
    update.Release();
  } else if (status == AsyncOperationStatus::Failed) {
    Debug::LogError(check.OperationException());
  }
  // Released last, because the branches above still read its result and its exception.
  check.Release();
}

void LoadUIUpdatePrefab::UpdateCatalogAndInitPrefabe() { runner_.Start(UpdateCatalogAndInitPrefabeRoutine()); }

fw::Routine LoadUIUpdatePrefab::UpdateCatalogAndInitPrefabeRoutine() {
  SetStatus("Checking update information");
  AsyncOperationStatus status = AsyncOperationStatus::None;
  co_yield UpdateCatalog(status);
  if (status != AsyncOperationStatus::Succeeded) {
    if (UIUpdateMessage* box = m_uiUpdateMessage.Get()) {
      // Answering the box starts a fresh routine, since this one ends below. The callback uses
      // this component, which must still exist when the user answers.
      box->Show("Tips", CAN_NOT_GET_UPDATE_INFORMATION_FROM_INTERNET, false, [this](UIUpdateMessage& message) {
        UpdateCatalogAndInitPrefabe();
        message.Close();
      });
    }
    co_return;
  }
  SetStatus("Analyzing upgrade data... Please do not quit the game.");
  auto made = Catalog::Instance().InstantiateAsync("UIUpdate" + std::string(platform::engine::SceneFile::kTemplateExtension));
  co_yield Done(made);
  if (made.Status() == AsyncOperationStatus::Failed) {
    Debug::LogError(made.OperationException());
  } else if (platform::engine::GameObject* screen = made.Result()) {
    if (platform::engine::GameObject* canvas = platform::engine::GameObject::Find("/Canvas")) {
      screen->transform().SetParent(&canvas->transform(), false);
    }
    // Must follow SetParent, because the position among siblings is counted under the current
    // parent.
    screen->transform().SetAsLastSibling();
  }
}

void LoadUIUpdatePrefab::CheckNeedUpdateBackground(std::function<void(bool)> callback) {
  LoadUIUpdatePrefab* instance = Current();
  // Without a component there is no runner to carry the check, so the answer is an immediate
  // false.
  if (!instance) {
    if (callback) callback(false);
    return;
  }
  // The component holds one callback at a time; another call replaces it.
  instance->m_CheckUpdateBackgroundCallBack = std::move(callback);
  instance->runner_.Start(instance->Background());
}

fw::Routine LoadUIUpdatePrefab::Background() {
  Catalog& catalog = Catalog::Instance();
  auto init = catalog.InitializeAsync();
  co_yield Done(init);
  init.Release();
  auto check = catalog.CheckForCatalogUpdates();
  co_yield Done(check);
  // A failed check and one that finds nothing both report false, so the callback cannot tell them
  // apart.
  const bool found = check.Status() == AsyncOperationStatus::Succeeded && !check.Result().empty();
  // The list is stored before the callback runs, so the callback can already read it. Nothing is
  // downloaded here.
  if (found && m_CheckUpdateBackgroundCallBack) ContentUpdate::updateCatalogs() = check.Result();
  if (m_CheckUpdateBackgroundCallBack) m_CheckUpdateBackgroundCallBack(found);
}

}  // namespace res
