// The scripts' one entry to the player's account: AccountManager makes the
// implementation of the service the scripts name (found by class name at run
// time; only "Facebook", served by "UserFacebook", is known), forwards login,
// logout and account switching to it, and draws random "A"/"B" groups. Results
// go to the scripts as numbered event 22 with one text of "|"-joined fields.
// The uid and token are the login service's word: the game server must check
// them. The token is never logged. Main thread only.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/data/ClassRegistry.h"

namespace platform::login {
struct LoginResult;
}

namespace Vantor::Common {

class AccountInterface : public fw::JsonSerializable {
 public:
  static constexpr int kEventId = 22;

  virtual void Init(const std::string& custom) = 0;
  virtual void Login(const std::string& custom) = 0;
  virtual void Logout(const std::string& custom) = 0;
  virtual void SwitchAccount(const std::string& custom) = 0;

  const std::optional<std::string>& GetUid() const { return uid; }
  const std::optional<std::string>& GetName() const { return name; }
  const std::optional<std::string>& GetToken() const { return token; }
  bool GetIsLogined() const { return isLogined; }

  std::optional<std::string> uid;
  std::optional<std::string> name;
  std::optional<std::string> token;
  bool isLogined = false;
  std::chrono::system_clock::time_point ExpirationTime{};

 protected:
  // Raises event 22 with the text.
  static void SendEventToLua(const std::string& text);
};

class UserFacebook : public AccountInterface {
 public:
  void Init(const std::string& custom) override;
  void Login(const std::string& custom) override;
  void Logout(const std::string& custom) override;
  void SwitchAccount(const std::string& custom) override;

  void OnInitComplete();
  void HandleResult(const platform::login::LoginResult* result);
  bool inited() const { return m_bInited; }

 private:
  bool m_bInited = false;
  // The SDK may answer after this account was replaced: its callbacks hold this.
  std::shared_ptr<UserFacebook*> m_self = std::make_shared<UserFacebook*>(this);
};

// Reads a raw login result: nothing (and "login result is not readable" in
// the log) unless it is a JSON object whose expiry, when present, is an integer.
struct LoginFields {
  bool empty = false;
  std::optional<std::string> token;
  std::optional<std::string> uid;
  std::optional<std::int64_t> expiration;
};
std::optional<LoginFields> ReadLoginResult(std::string_view raw);

class AccountManager {
 public:
  static AccountManager& GetInstance();

  void InitUserManager(const std::string& sdkType);
  void Login(const std::string& customData);
  void Logout(const std::string& customData);
  void SwitchAccount(const std::string& customData);
  std::optional<std::string> GetUid() const;
  std::optional<std::string> GetName() const;
  std::optional<std::string> GetToken() const;
  bool GetIsLogined() const;
  static std::string GetGuidType();
  // "A" or "B" from a GUID's first byte (its standard order).
  static std::string GuidTypeOf(const std::array<std::uint8_t, 16>& bytes);

  AccountInterface* userImpl() const { return m_userImpl.get(); }
  // For tests: forgets the implementation and the service name.
  void ResetForTests();

 private:
  std::unique_ptr<AccountInterface> m_userImpl;
  std::optional<std::string> m_sdkType;
};

}  // namespace Vantor::Common
