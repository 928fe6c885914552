/*
 * Records each login call and defers its answer as a closure, which a frame hook on the current
 * engine runs after update. One shared state holds the script, the token, the call log and the
 * queue. The closures read the script when they run, not when queued, so a script set before the
 * next frame still shapes calls already made.
 */
#include "platform/login/FB.h"

#include <deque>

#include "platform/engine/Engine.h"

namespace platform::login {
namespace {

struct State {
  FB::Script script;
  std::size_t nextAnswer = 0;
  std::optional<AccessToken> current;
  std::vector<std::string> calls;
  std::deque<std::function<void()>> pending;
  engine::Engine* hooked = nullptr;
  int hookId = 0;
};

State& S() {
  static State state;
  return state;
}

void Deliver() {
  // Only what was queued before this frame's hook runs; answers queued by the
  // callbacks wait for the next frame.
  std::deque<std::function<void()>> now;
  now.swap(S().pending);
  for (auto& answer : now) answer();
}

void Queue(std::function<void()> answer) {
  State& s = S();
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return;  // no frames: no answer
  // One hook serves all answers on the same engine; a different current engine gets its own.
  if (s.hooked != engine) {
    s.hooked = engine;
    s.hookId = engine->AddFrameHook(engine::FramePhase::AfterUpdate, Deliver);
  }
  s.pending.push_back(std::move(answer));
}

}  // namespace

void FB::Init(InitDelegate onInitComplete, HideUnityDelegate) {
  S().calls.push_back("Init");
  Queue([done = std::move(onInitComplete)] {
    State& s = S();
    s.current = s.script.scripted ? s.script.tokenAtInit : std::nullopt;
    if (done) done();
  });
}

void FB::LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback callback) {
  std::string call = "LogInWithReadPermissions:";
  for (std::size_t i = 0; i < permissions.size(); ++i) call += (i ? "," : "") + permissions[i];
  S().calls.push_back(std::move(call));
  Queue([callback = std::move(callback)] {
    State& s = S();
    std::optional<LoginResult> answer;
    if (!s.script.scripted) {
      s.current = AccessToken{"sample-token", "sample-user", 4102444800};
      answer = LoginResult{"", false,
                           R"({"access_token":"sample-token","user_id":"sample-user","expiration_timestamp":4102444800})"};
    } else if (s.nextAnswer < s.script.loginAnswers.size()) {
      // With two scripted answers, the third login finds nextAnswer at 2 and gets a null result.
      answer = s.script.loginAnswers[s.nextAnswer++];
    }
    // The result points at a local, so it is valid only during the callback.
    if (callback) callback(answer ? &*answer : nullptr);
  });
}

void FB::LogOut() {
  S().calls.push_back("LogOut");
  S().current.reset();
}

// The pointer aims into the shared state: LogOut and Reset end its use.
const AccessToken* FB::CurrentAccessToken() { return S().current ? &*S().current : nullptr; }

void FB::SetScript(Script script) {
  script.scripted = true;
  S().script = std::move(script);
  S().nextAnswer = 0;
}

void FB::Reset() {
  State& s = S();
  // The stored engine is dereferenced only while it is still the current one.
  if (s.hooked && s.hooked == engine::Engine::Current()) s.hooked->RemoveFrameHook(s.hookId);
  // Answers still queued are dropped without running.
  s = State();
}

std::vector<std::string> FB::Calls() { return S().calls; }
int FB::Pending() { return int(S().pending.size()); }

}  // namespace platform::login
