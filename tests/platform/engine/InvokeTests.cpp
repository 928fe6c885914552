// Named delayed calls: run once their scaled delay is up, cancelled by name
// or all at once, and ended with their component.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace platform::engine {
namespace {

struct Host : Component {};

TEST(Invoke, RunsAfterItsScaledDelayAndCancelsByNameOrAll) {
  Engine engine(std::make_unique<VirtualClock>());
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  std::vector<std::string> ran;
  // The call a is due at 0.25 s of scaled time and c at 0.1 s, so the first frame of 0.1 s runs c
  // alone.
  host->Invoke("a", 0.25f, [&] { ran.push_back("a"); });
  host->Invoke("b", 0.25f, [&] { ran.push_back("b"); });
  host->Invoke("c", 0.1f, [&] { ran.push_back("c"); });
  host->CancelInvoke("b");
  EXPECT_TRUE(host->IsInvoking("a"));
  EXPECT_FALSE(host->IsInvoking("b"));
  engine.RunFrame(0.1f);
  EXPECT_EQ(ran, std::vector<std::string>{"c"});
  Time::SetTimeScale(0.5f);
  engine.RunFrame(0.2f);
  EXPECT_EQ(ran.size(), 1u) << "0.2 s at half speed is 0.1 s of scaled time";
  // Scaled time now adds up to 0.1 + 0.1 + 0.1 = 0.3 s, past the 0.25 s that a waits for; after
  // the frame before it stood at 0.2 s.
  engine.RunFrame(0.2f);
  EXPECT_EQ(ran, (std::vector<std::string>{"c", "a"}));
  Time::SetTimeScale(1.0f);

  // A zero delay still waits for a frame: had d or e run inside Invoke, ran would hold more than
  // the two earlier entries.
  host->Invoke("d", 0.0f, [&] { ran.push_back("d"); });
  host->Invoke("e", 0.0f, [&] { ran.push_back("e"); });
  host->CancelInvoke();
  engine.RunFrame(0.1f);
  EXPECT_EQ(ran.size(), 2u);
}

TEST(Invoke, EndsWithItsComponent) {
  Engine engine(std::make_unique<VirtualClock>());
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  int ran = 0;
  host->Invoke("x", 0.05f, [&] { ++ran; });
  Object::Destroy(host->gameObject());
  // The two frames cover 0.2 s, well past the 0.05 s delay, so only the destroyed host can keep
  // the count at 0.
  engine.RunFrame(0.1f);
  engine.RunFrame(0.1f);
  EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace platform::engine
