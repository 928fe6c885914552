#include "framework/EventBroadcaster.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"

namespace {

struct Ping {
  int value = 0;
};
struct Pong {
  int value = 0;
};

}  // namespace

FW_TYPE_KEY(Ping, "EventBroadcasterTest.Ping");
FW_TYPE_KEY(Pong, "EventBroadcasterTest+Pong");

namespace {

using Bus = fw::EventBroadcaster;
using Calls = std::vector<std::string>;

struct Probe : Bus::EventListener<Ping> {
  explicit Probe(Calls& c) : calls(c) {}
  void OnEvent(const Ping& e) override { calls.push_back("listener " + std::to_string(e.value)); }
  void OnPing(const Ping& e) { calls.push_back("callback " + std::to_string(e.value)); }
  void OnAny(const std::any& e) { calls.push_back("any " + std::to_string(std::any_cast<Ping>(e).value)); }
  Calls& calls;
};

TEST(EventBroadcasterTest, ListenersRunBeforeCallbacksWhichRunInRegistrationOrder) {
  Calls calls;
  Probe probe(calls);
  Bus bus;
  bus.AddEventCallback<Ping>({&probe, &Probe::OnPing});
  bus.AddEventCallback(fw::TypeKey::Of<Ping>(), Bus::UntypedCallback(&probe, &Probe::OnAny));
  bus.AddEventListener<Ping>(&probe);
  bus.Broadcast(Ping{1});
  EXPECT_EQ(calls, (Calls{"listener 1", "callback 1", "any 1"}));

  calls.clear();
  bus.RemoveEventCallback<Ping>({&probe, &Probe::OnPing});
  bus.RemoveEventListener<Ping>(&probe);
  bus.Broadcast(Ping{2});
  EXPECT_EQ(calls, (Calls{"any 2"}));
}

TEST(EventBroadcasterTest, ChangesDuringABroadcastWaitForTheOutermostToEnd) {
  Calls calls;
  Probe probe(calls);
  Bus bus;
  struct Nester {
    Bus& bus;
    Probe& probe;
    Calls& calls;
    void OnPing(const Ping&) {
      bus.AddEventCallback<Ping>({&probe, &Probe::OnPing});
      bus.RemoveEventCallback<Pong>({this, &Nester::OnPong});
      bus.Broadcast(Pong{});
      bus.Broadcast(Ping{9});
    }
    void OnPong(const Pong&) {
      calls.push_back("pong");
      bus.Broadcast(Pong{});
    }
  } nester{bus, probe, calls};
  bus.AddEventCallback<Ping>({&nester, &Nester::OnPing});
  bus.AddEventCallback<Pong>({&nester, &Nester::OnPong});
  platform::engine::LogCapture log;
  bus.Broadcast(Ping{1});
  // The removed pong handler still ran; the added ping handler did not; each
  // type went out once.
  EXPECT_EQ(calls, (Calls{"pong"}));
  std::vector<std::string> warnings;
  for (const auto& e : log.Entries()) warnings.push_back(e.message);
  EXPECT_EQ(warnings, (std::vector<std::string>{"EventBroadcaster m_broadcasting Contains Pong",
                                                "EventBroadcaster m_broadcasting Contains Ping"}));
  calls.clear();
  bus.Broadcast(Pong{});
  bus.Broadcast(Ping{2});
  EXPECT_EQ(calls, (Calls{"callback 2"}));
}

}  // namespace
