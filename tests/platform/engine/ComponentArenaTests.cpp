// Components made by AddComponent sit in their object's arena: side by side,
// yet built, destroyed and freed exactly when they would be on the heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ComponentArena.h"
#include "platform/engine/Engine.h"

namespace platform::engine {
namespace {

// The shared diary of the Part objects: "+tag" when one is built, "OnDestroy tag" for the hook,
// "-tag" when its destructor runs. The tests compare whole sequences, so order and timing are both
// checked.
std::vector<std::string> g_life;

struct Part : Component {
  // The parameter hides the member and has been moved from by now, so the text must be read
  // through this->tag.
  explicit Part(std::string tag) : tag(std::move(tag)) { g_life.push_back("+" + this->tag); }
  ~Part() override { g_life.push_back("-" + tag); }
  void OnDestroy() override { g_life.push_back("OnDestroy " + tag); }
  std::string tag;
  char payload[200] = {};
};

// Its alignment of 64 is stricter than plain allocation promises. The 16 floats take 64 bytes and
// the Component part comes on top, so with padding one record fills at least 128 bytes.
struct alignas(64) WideRecord : Component {
  float lanes[16] = {};
};

// Makes another component of its own while being built; that one is not the
// object's and must not take its room.
struct Builder : Component {
  // The inner Part is built with make_unique while AddComponent is still constructing the Builder,
  // which is the moment an allocation could be mistaken for the component's own.
  Builder() : own(std::make_unique<Part>("own")) {}
  std::unique_ptr<Part> own;
};

using Life = std::vector<std::string>;

// Addresses are compared as integers because the language defines no order or distance between
// pointers to separate objects.
std::uintptr_t At(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

class ComponentArenaTest : public ::testing::Test {
 protected:
  ComponentArenaTest() : engine_(std::make_unique<VirtualClock>()) { g_life.clear(); }
  // Hands over the diary and empties it in one go, so each check sees just what happened since the
  // one before.
  Life Take() { return std::exchange(g_life, {}); }
  Engine engine_;
};

TEST_F(ComponentArenaTest, AnObjectsComponentsLieTogetherWhenMadeInTurnWithAnothersOnes) {
  if (!ComponentArena::PlacesComponents()) GTEST_SKIP() << "this build takes every component from the heap";
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  std::vector<const Part*> ofA, ofB;
  // The two objects take turns, with a heap string of 300 characters in between. Components placed
  // simply in the order of allocation would end up with the parts of a and b mixed.
  for (int i = 0; i < 6; ++i) {
    ofA.push_back(a->AddComponent<Part>("a" + std::to_string(i)));
    ofB.push_back(b->AddComponent<Part>("b" + std::to_string(i)));
    // The heap's own allocations in between land elsewhere.
    std::make_unique<std::string>(300, 'x');
  }
  for (const auto* parts : {&ofA, &ofB}) {
    const auto [low, high] = std::minmax_element(parts->begin(), parts->end());
    // The distance from the first part to the last may not exceed six parts with 64 bytes of slack
    // each.
    EXPECT_LT(At(*high) - At(*low), 6 * (sizeof(Part) + 64)) << "six parts in one stretch";
  }
  const auto [lowA, highA] = std::minmax_element(ofA.begin(), ofA.end());
  // No part of b may lie between a's lowest and highest part, so the stretches do not interleave.
  for (const Part* p : ofB) EXPECT_FALSE(At(p) >= At(*lowA) && At(p) <= At(*highA)) << p->tag;
}

TEST_F(ComponentArenaTest, ConstructionAndDestructionKeepTheirOrderAndTime) {
  GameObject* a = GameObject::Create("a");
  Part* first = a->AddComponent<Part>("first");
  a->AddComponent<Part>("second");
  a->AddComponent<Part>("third");
  EXPECT_EQ(Take(), (Life{"+first", "+second", "+third"}));

  // Destroy only marks the component. The hook and the destructor both follow when RunFrame ends
  // the frame, the hook first.
  Object::Destroy(first);
  EXPECT_EQ(Take(), Life{}) << "a destroyed component lives until the frame ends";
  engine_.RunFrame(0.1f);
  EXPECT_EQ(Take(), (Life{"OnDestroy first", "-first"}));

  Object::Destroy(a);
  engine_.RunFrame(0.1f);
  // When a whole object goes, every component's OnDestroy runs before the first destructor, so a
  // hook can still reach its sibling components.
  EXPECT_EQ(Take(), (Life{"OnDestroy second", "OnDestroy third", "-second", "-third"}));
}

TEST_F(ComponentArenaTest, AFreedComponentsRoomIsTakenAgainOnlyOnceTheFrameFreedIt) {
  if (!ComponentArena::PlacesComponents()) GTEST_SKIP() << "this build takes every component from the heap";
  GameObject* a = GameObject::Create("a");
  Part* gone = a->AddComponent<Part>("gone");
  const std::uintptr_t room = At(gone);
  Object::Destroy(gone);
  // This part has the same size as the destroyed one and would fit its room exactly, so a
  // different address shows that the room was not given away early.
  Part* meanwhile = a->AddComponent<Part>("meanwhile");
  EXPECT_NE(At(meanwhile), room) << "the destroyed one still holds its room";
  engine_.RunFrame(0.1f);
  Part* next = a->AddComponent<Part>("next");
  EXPECT_EQ(At(next), room) << "freed at the frame's end, its room serves the next of its size";
  // A component of another size and alignment is placed next to the reused room; the tags read
  // afterwards show that it overwrote neither neighbour.
  EXPECT_NE(a->AddComponent<WideRecord>(), nullptr);
  EXPECT_EQ(next->tag, "next");
  EXPECT_EQ(meanwhile->tag, "meanwhile");
}

TEST_F(ComponentArenaTest, OverAlignedComponentsKeepTheirAlignmentInTheArenaAndOnTheHeap) {
  GameObject* a = GameObject::Create("a");
  // A Part goes first so that the records do not begin at the arena's start, where they might be
  // aligned by luck. The 40 records then need at least 40 * 128 = 5120 bytes, each on a multiple
  // of 64.
  a->AddComponent<Part>("odd");
  for (int i = 0; i < 40; ++i) EXPECT_EQ(At(a->AddComponent<WideRecord>()) % 64, 0u) << i;
  const auto loose = std::make_unique<WideRecord>();
  EXPECT_EQ(At(loose.get()) % 64, 0u);
}

TEST_F(ComponentArenaTest, WhatAComponentMakesWhileBeingBuiltIsNotPlacedInItsObject) {
  GameObject* a = GameObject::Create("a");
  Builder* builder = a->AddComponent<Builder>();
  Part* after = a->AddComponent<Part>("after");
  EXPECT_EQ(Take(), (Life{"+own", "+after"}));
  // Outlives the object it was made beside.
  std::unique_ptr<Part> own = std::move(builder->own);
  Object::Destroy(a);
  engine_.RunFrame(0.1f);
  EXPECT_EQ(Take(), (Life{"OnDestroy after", "-after"}));
  EXPECT_NE(At(own.get()), At(after));
  own.reset();
  EXPECT_EQ(Take(), (Life{"-own"}));
}

}  // namespace
}  // namespace platform::engine
