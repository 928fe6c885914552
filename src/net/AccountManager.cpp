#include "net/AccountManager.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "framework/events/CsToLuaEventManager.h"
#include "framework/text/Guid.h"
#include "framework/text/Log.h"
#include "platform/login/FB.h"

namespace Vantor::Common {
namespace {

using platform::login::FB;

// Registered once, before the first lookup.
void RegisterClasses() {
  static const bool done = [] {
    if (!fw::ClassRegistry::Find("Vantor.Common.AccountInterface"))
      fw::ClassRegistry::Register<AccountInterface>("Vantor.Common.AccountInterface");
    if (!fw::ClassRegistry::Find("UserFacebook")) fw::ClassRegistry::Register<UserFacebook, AccountInterface>("UserFacebook");
    return true;
  }();
  (void)done;
}

std::unique_ptr<AccountInterface> Make(const std::string& sdkType) {
  if (sdkType != "Facebook") return nullptr;
  RegisterClasses();
  try {
    const auto* info = fw::ClassRegistry::Find("UserFacebook");
    if (!info || !info->create) return nullptr;
    std::unique_ptr<fw::JsonSerializable> made = info->create();
    auto* account = dynamic_cast<AccountInterface*>(made.get());
    if (!account) return nullptr;
    made.release();
    return std::unique_ptr<AccountInterface>(account);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

void AccountInterface::SendEventToLua(const std::string& text) {
  fw::CsToLuaEventManager::Instance().Dispatcher(kEventId, text);
}

void UserFacebook::Init(const std::string&) {
  std::weak_ptr<UserFacebook*> self = m_self;
  FB::Init(
      [self] {
        if (auto alive = self.lock()) (*alive)->OnInitComplete();
      },
      [](bool) {});
}

void UserFacebook::Login(const std::string&) {
  std::weak_ptr<UserFacebook*> self = m_self;
  FB::LogInWithReadPermissions({"public_profile", "email", "user_friends"},
                               [self](const platform::login::LoginResult* result) {
                                 if (auto alive = self.lock()) (*alive)->HandleResult(result);
                               });
}

void UserFacebook::Logout(const std::string&) {
  isLogined = false;
  uid.reset();
  name.reset();
  token.reset();
  FB::LogOut();
}

void UserFacebook::SwitchAccount(const std::string& custom) { Logout(custom); }

void UserFacebook::OnInitComplete() {
  isLogined = false;
  m_bInited = true;
  if (const auto* current = FB::CurrentAccessToken()) {
    token = current->TokenString;
    uid = current->UserId;
    ExpirationTime = std::chrono::system_clock::time_point(std::chrono::seconds(current->ExpirationTime));
    isLogined = true;
  }
  SendEventToLua(std::string("Inited|") + (isLogined ? "true" : "false"));
}

std::optional<LoginFields> ReadLoginResult(std::string_view raw) {
  nlohmann::json doc = nlohmann::json::parse(raw.begin(), raw.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  LoginFields fields;
  fields.empty = doc.empty();
  const auto text = [](const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); };
  if (auto it = doc.find("access_token"); it != doc.end()) fields.token = text(*it);
  if (auto it = doc.find("user_id"); it != doc.end()) fields.uid = text(*it);
  if (auto it = doc.find("expiration_timestamp"); it != doc.end()) {
    // Read as 64 bits: 32 would stop every login from 2038.
    std::int64_t seconds = 0;
    if (it->is_number_integer()) {
      if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
      seconds = it->get<std::int64_t>();
    } else if (it->is_string()) {
      const std::string s = it->get<std::string>();
      std::size_t used = 0;
      try {
        seconds = std::stoll(s, &used);
      } catch (...) {
        return std::nullopt;
      }
      if (used != s.size()) return std::nullopt;
    } else {
      return std::nullopt;
    }
    fields.expiration = seconds;
  }
  return fields;
}

void UserFacebook::HandleResult(const platform::login::LoginResult* result) {
  if (!result) return SendEventToLua("LoginEvent|false|Null Response");
  if (!result->Error.empty()) return SendEventToLua("LoginEvent|false|" + result->Error);
  if (result->Cancelled) return SendEventToLua("LoginEvent|false|Cancelled");
  if (result->RawResult.empty()) return SendEventToLua("LoginEvent|false|Empty Response");
  const auto fields = ReadLoginResult(result->RawResult);
  if (!fields) {
    // The text holds the token: it stays out of the log.
    if (auto* log = fw::Log::Error()) log->Put("login result is not readable");
    return;
  }
  if (fields->empty) return;
  if (fields->token) token = fields->token;
  if (fields->uid) uid = fields->uid;
  if (fields->expiration)
    ExpirationTime = std::chrono::system_clock::time_point(std::chrono::seconds(*fields->expiration));
  isLogined = true;
  SendEventToLua("LoginEvent|true");
}

AccountManager& AccountManager::GetInstance() {
  static AccountManager instance;
  return instance;
}

void AccountManager::InitUserManager(const std::string& sdkType) {
  if (m_sdkType && *m_sdkType == sdkType) return;
  // A replaced implementation is dropped; its SDK stays up.
  m_userImpl = Make(sdkType);
  if (m_userImpl) m_userImpl->Init("");
  m_sdkType = sdkType;
}

void AccountManager::Login(const std::string& customData) {
  if (m_userImpl) m_userImpl->Login(customData);
}
void AccountManager::Logout(const std::string& customData) {
  if (m_userImpl) m_userImpl->Logout(customData);
}
void AccountManager::SwitchAccount(const std::string& customData) {
  if (m_userImpl) m_userImpl->SwitchAccount(customData);
}
std::optional<std::string> AccountManager::GetUid() const { return m_userImpl ? m_userImpl->GetUid() : std::nullopt; }
std::optional<std::string> AccountManager::GetName() const {
  return m_userImpl ? m_userImpl->GetName() : std::nullopt;
}
std::optional<std::string> AccountManager::GetToken() const {
  return m_userImpl ? m_userImpl->GetToken() : std::nullopt;
}
bool AccountManager::GetIsLogined() const { return m_userImpl && m_userImpl->GetIsLogined(); }

std::string AccountManager::GuidTypeOf(const std::array<std::uint8_t, 16>& bytes) {
  // The standard order keeps the first group little-endian: its first byte is
  // the group's last two hex digits.
  return (bytes[3] & 1) == 0 ? "A" : "B";
}

std::string AccountManager::GetGuidType() { return GuidTypeOf(fw::Guid::NewGuid().bytes()); }

void AccountManager::ResetForTests() {
  m_userImpl.reset();
  m_sdkType.reset();
}

}  // namespace Vantor::Common
