// A stand-in for the account service's login SDK: initialising, logging in
// with read permissions, logging out, and the current access token. Every
// call is recorded; answers come at the engine's next frame (never within the
// call). Tests script the answers; unscripted, there is no token at init and a
// login succeeds as "sample-user". The token lives here and in the account
// that took it, nowhere else. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::login {

struct AccessToken {
  std::string TokenString;
  std::string UserId;
  std::int64_t ExpirationTime = 0;  // seconds since 1970 (UTC)
};

struct LoginResult {
  std::string Error;
  bool Cancelled = false;
  std::string RawResult;
};

class FB {
 public:
  using InitDelegate = std::function<void()>;
  using HideUnityDelegate = std::function<void(bool isUnityShown)>;
  using LoginCallback = std::function<void(const LoginResult* result)>;

  static void Init(InitDelegate onInitComplete, HideUnityDelegate onHideUnity);
  static void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback callback);
  static void LogOut();
  // Null when nobody is logged in.
  static const AccessToken* CurrentAccessToken();

  // For tests: what the next answers are, and the calls seen ("Init",
  // "LogInWithReadPermissions:public_profile,email", "LogOut").
  struct Script {
    std::optional<AccessToken> tokenAtInit = std::nullopt;
    // Each login takes the front answer; none (nullopt) answers with no result.
    std::vector<std::optional<LoginResult>> loginAnswers = {};
    bool scripted = false;
  };
  static void SetScript(Script script);
  static void Reset();
  static std::vector<std::string> Calls();
  // Answers still waiting for a frame.
  static int Pending();
};

}  // namespace platform::login
