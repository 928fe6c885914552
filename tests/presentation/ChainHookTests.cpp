// The chain hook on fixed steps of a virtual clock: its links, the three
// phases with their moves, the turn toward the target, the times and lengths
// that would divide by zero, and parts of it going mid-shot.
#include "presentation/ChainHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Time.h"
#include "presentation/Presentation.h"
#include "presentation/RepresentWorld.h"
#include "presentation/SkeletonLine.h"

namespace view {
namespace {

using platform::engine::GameObject;
using platform::engine::Vector3;
using Step = ChainHook::HookStep;

// Chains are built in code and run on frames exactly as long as the fixed step, 0.02 s, so a
// phase's time divided by 0.02 is its number of steps. The world instance is static and one test
// creates a RepresentWorld, hence the reset in the destructor.
class ChainHookTest : public ::testing::Test {
 protected:
  ChainHookTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    RegisterPresentation();
    platform::engine::Time::SetFixedDeltaTime(0.02f);
  }
  ~ChainHookTest() override { GameLogic::RepresentWorld::SetInstance(nullptr); }

  // A chain object with its "Hook" and a "Chain" head drawn by a sprite of
  // `width` pixels with the left and right borders given (none: no sprite).
  ChainHook* MakeChain(float width, float left = 0.0f, float right = 0.0f, GameObject* parent = nullptr) {
    GameObject* root = GameObject::Create("chain");
    if (parent) root->transform().SetParent(&parent->transform(), false);
    GameObject::Create("Hook")->transform().SetParent(&root->transform(), false);
    GameObject* head = GameObject::Create("Chain");
    head->transform().SetParent(&root->transform(), false);
    auto* renderer = head->AddComponent<platform::engine::SpriteRenderer>();
    // A width of zero leaves the renderer without a sprite, which is a case of its own in the
    // first test.
    if (width > 0.0f) {
      auto texture = std::make_shared<platform::engine::Texture2D>(512, 16);
      renderer->sprite = platform::engine::Sprite::Create(texture, {0.0f, 0.0f, width, 16.0f}, {0.0f, 0.5f});
      renderer->sprite->SetBorder({left, 0.0f, right, 0.0f});
    }
    // Added last, when the two named children and the sprite are in place for it to find. The
    // tests read the unit length and the links straight afterwards, with no frame run in between.
    return root->AddComponent<ChainHook>();
  }
  // The links down the chain from the head, by whether each is active.
  static std::vector<bool> Links(const ChainHook& chain) {
    std::vector<bool> out;
    for (GameObject* link = chain.head(); link && link->childCount() > 0;) {
      link = link->GetChild(0);
      out.push_back(link->activeSelf());
    }
    return out;
  }
  // The far end of the last link, one unit length along its own x, taken through world space into
  // the chain's space. There it can be compared with frontPos().x however the chain is turned.
  static float TailEnd(const ChainHook& chain) {
    const Vector3 end = chain.tail()->transform().TransformPoint({chain.unitLength(), 0.0f, 0.0f});
    return chain.transform().InverseTransformPoint(end).x;
  }
  void FixedStep() { engine.RunFrame(0.02f); }

  platform::engine::Engine engine;
};

TEST_F(ChainHookTest, ALinkIsTheHeadSpritesWidthInsideItsBordersAndThreeAreMadeTheFirstShown) {
  struct Case {
    float width, left, right, unit;
  };
  // At 100 pixels to a unit, 150 less borders of 20 and 30 leaves 100 pixels, a link of 1. The
  // last row has no sprite and falls back to 1.
  const Case cases[] = {{100.0f, 0.0f, 0.0f, 1.0f}, {150.0f, 20.0f, 30.0f, 1.0f}, {250.0f, 0.0f, 0.0f, 2.5f},
                        {0.0f, 0.0f, 0.0f, 1.0f}};
  for (const Case& c : cases) {
    ChainHook* chain = MakeChain(c.width, c.left, c.right);
    EXPECT_FLOAT_EQ(chain->unitLength(), c.unit) << "sprite " << c.width << " borders " << c.left << "/" << c.right;
    EXPECT_EQ(Links(*chain), (std::vector<bool>{true, false, false}));
    GameObject* first = chain->head()->GetChild(0);
    EXPECT_EQ(first->name(), ChainHook::UNIT_NAME);
    EXPECT_EQ(first->transform().localPosition, Vector3(0.0f, 0.0f, 0.1f));
    EXPECT_EQ(chain->tail(), first);
    EXPECT_EQ(chain->step(), Step::None);
  }
}

TEST_F(ChainHookTest, PhasesLastTheirTimesAndTheFrontReachesEachEndOnItsLastStep) {
  ChainHook* chain = MakeChain(100.0f);
  chain->HookPoint = 0.5f;
  chain->SetTiming(0.3f, 0.2f, 0.3f);
  chain->SetEndpoints({0.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f});
  // The front stops short of the target by HookPoint: 5 - 0.5 = 4.5.
  EXPECT_EQ(chain->destination(), Vector3(4.5f, 0.0f, 0.0f));
  std::vector<int> steps(4, 0);
  std::vector<float> frontAtPhaseEnd;
  Step phase = chain->step();
  // The bound ends the test even if the chain never gets back to None.
  for (int i = 0; i < 100 && chain->step() != Step::None; ++i) {
    const float before = chain->frontPos().x;
    FixedStep();
    // Counted under the phase held before the step, so the step that ends a phase still belongs to
    // it: 0.3 / 0.02 gives 15 and 0.2 / 0.02 gives 10.
    ++steps[static_cast<int>(phase)];
    if (chain->step() != phase) frontAtPhaseEnd.push_back(chain->frontPos().x);
    if (phase == Step::GoTo) {
      EXPECT_GE(chain->frontPos().x, before) << "goes out only";
    }
    if (phase == Step::GoBack) {
      EXPECT_LE(chain->frontPos().x, before) << "comes back only";
    }
    phase = chain->step();
  }
  EXPECT_EQ(steps[1], 15) << "0.3 s out";
  EXPECT_EQ(steps[2], 10) << "0.2 s staying";
  EXPECT_EQ(steps[3], 15) << "0.3 s back";
  // Compared exactly: the last step of a phase has to land on its end and not merely come near it,
  // or rounding in the summed time would show up here.
  EXPECT_EQ(frontAtPhaseEnd, (std::vector<float>{4.5f, 4.5f, 0.0f}));
  EXPECT_EQ(chain->hook()->transform().localPosition.x, 0.0f);
  EXPECT_EQ(chain->downTime(), 0.0f);
}

TEST_F(ChainHookTest, LinksAreLaidOutToTheTargetAndTakenInAgain) {
  ChainHook* chain = MakeChain(50.0f);
  chain->SetTiming(0.3f, 0.2f, 0.3f);
  chain->SetEndpoints({0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f});
  // Counts the links shown and, on the way, checks after every step that a hidden one is still
  // left at the end.
  auto shownNow = [&] {
    const std::vector<bool> links = Links(*chain);
    // The last link is always a spare one, made ahead of need.
    EXPECT_FALSE(links.back());
    return std::count(links.begin(), links.end(), true);
  };
  long mostShown = 0;
  long shown = 0;
  while (chain->step() != Step::None) {
    // Read before the step, because the step may itself move the chain on to the next phase.
    const Step phase = chain->step();
    FixedStep();
    const long before = shown;
    shown = shownNow();
    mostShown = std::max(mostShown, shown);
    if (phase == Step::GoBack) {
      EXPECT_LE(shown, before) << "only taken in on the way back";
    }
    if (chain->step() == Step::Stay) {
      EXPECT_LE(TailEnd(*chain), 4.0f) << "never past the target";
      // With links of 0.5 the tail has to end between 3 and 4 while the hook stays out.
      EXPECT_GE(TailEnd(*chain), 4.0f - 2 * chain->unitLength()) << "within a link of the hook";
    }
  }
  // 4 / 0.5 = 8 pieces, of which the head is one.
  EXPECT_EQ(mostShown, 7) << "4 units of half-unit links, less the head";
  EXPECT_LE(shown, 2) << "taken in until the hook is within half a link of the head";
}

TEST_F(ChainHookTest, ALongStepLaysNoMoreChainThanTheHookTravelled) {
  // Out in two steps: the first moves the hook 2 units, four half-unit links.
  ChainHook* chain = MakeChain(50.0f);
  // 0.04 s is two steps of 0.02, so the first covers half of the 4 units.
  chain->SetTiming(0.04f, 0.2f, 0.3f);
  chain->SetEndpoints({0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f});
  FixedStep();
  ASSERT_FLOAT_EQ(chain->frontPos().x, 2.0f);
  // Several links fit into one step's travel, but the tail may pass the hook by one link at most:
  // 2 + 0.5 = 2.5.
  EXPECT_LE(TailEnd(*chain), chain->frontPos().x + chain->unitLength() + 1e-5f);
}

TEST_F(ChainHookTest, TheChainTurnsTowardItsEndAndMeasuresItInItsOwnSpace) {
  GameObject* parent = GameObject::Create("parent");
  parent->transform().localPosition = {10.0f, 0.0f, 0.0f};
  ChainHook* chain = MakeChain(100.0f, 0.0f, 0.0f, parent);
  chain->HookPoint = 1.0f;
  // Both ends are given in the parent's space: the chain's local position becomes the first one,
  // untouched by the parent's offset of 10. The way between them is 4 straight up.
  chain->SetEndpoints({1.0f, 1.0f, 0.0f}, {1.0f, 5.0f, 0.0f});
  EXPECT_EQ(chain->transform().localPosition, Vector3(1.0f, 1.0f, 0.0f));
  // The chain lies along its own x axis, so turning toward the target carries that axis onto world
  // y, and the destination stays a plain length on x.
  const Vector3 along = chain->transform().rotation() * Vector3(1.0f, 0.0f, 0.0f);
  EXPECT_NEAR(along.x, 0.0f, 1e-6f);
  EXPECT_NEAR(along.y, 1.0f, 1e-6f);
  EXPECT_NEAR(chain->destination().x, 3.0f, 1e-5f) << "4 up, less the hook point";
  EXPECT_EQ(chain->step(), Step::GoTo);
}

TEST_F(ChainHookTest, PhasesOfNoTimeReachTheirPointAtOnce) {
  // NaN fails every ordered comparison, so a check for "zero or less" alone would let it through
  // into the division by the phase's time.
  for (float none : {0.0f, -1.0f, std::nanf("")}) {
    ChainHook* chain = MakeChain(100.0f);
    chain->SetTiming(none, none, none);
    chain->SetEndpoints({0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f});
    FixedStep();
    EXPECT_EQ(chain->frontPos().x, 3.0f) << "out in one step, for " << none;
    EXPECT_EQ(chain->hook()->transform().localPosition.x, 3.0f);
    int steps = 0;
    // The bound keeps a chain that never finishes from hanging the test; the count below then
    // fails instead.
    while (chain->step() != Step::None && steps < 10) {
      FixedStep();
      ++steps;
    }
    EXPECT_EQ(steps, 2) << "a step staying, one back, for " << none;
    EXPECT_EQ(chain->frontPos().x, 0.0f);
  }
}

// Borders of 20 and 20 use up the whole 40 pixels. No number of such links would cover a distance,
// so the shot is refused as a whole: no phase starts, and the chain is not even moved to the start
// point.
TEST_F(ChainHookTest, LinksOfNoLengthShootNothing) {
  ChainHook* chain = MakeChain(40.0f, 20.0f, 20.0f);
  EXPECT_EQ(chain->unitLength(), 0.0f);
  chain->SetTiming(0.3f, 0.2f, 0.3f);
  chain->SetEndpoints({1.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f});
  EXPECT_EQ(chain->step(), Step::None);
  EXPECT_EQ(chain->transform().localPosition, Vector3());
}

TEST_F(ChainHookTest, TheHookAndLinksGoingMidShotLeaveThePhasesRunning) {
  ChainHook* chain = MakeChain(50.0f);
  chain->SetTiming(0.1f, 0.1f, 0.1f);
  chain->SetEndpoints({0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f});
  FixedStep();
  FixedStep();
  // Two of the five steps out are done, so both objects go while the front is still moving. The
  // phases have to run on by time alone: 15 steps in all, and the 20 below cover the 13 that
  // remain.
  platform::engine::Object::Destroy(chain->hook());
  platform::engine::Object::Destroy(chain->head());
  for (int i = 0; i < 20; ++i) FixedStep();
  EXPECT_EQ(chain->step(), Step::None);
}

TEST_F(ChainHookTest, TheRepresentWorldAnswersTheInstancesOwnHookAndLine) {
  auto* world = GameObject::Create("RepresentWorld")->AddComponent<RepresentWorld>();
  ChainHook* chain = MakeChain(100.0f);
  GameObject* lineObject = GameObject::Create("line");
  auto* line = lineObject->AddComponent<SkeletonLine>();
  GameObject* plain = GameObject::Create("plain");
  EXPECT_EQ(world->GetChainHook(*chain->gameObject()), chain);
  EXPECT_EQ(world->GetSkeletonLine(*lineObject), line);
  // An object without the component gives null, not some other instance's hook or line.
  EXPECT_EQ(world->GetChainHook(*plain), nullptr);
  EXPECT_EQ(world->GetSkeletonLine(*plain), nullptr);
  // Through the battle's face: the timing is the hook's.
  GameLogic::ChainHook* facade = world->GetChainHook(*chain->gameObject());
  facade->SetTiming(0.5f, 0.25f, 0.75f);
  // The three times land in x, y and z in the order out, stay, back, on the same component that
  // the world returned.
  EXPECT_EQ(chain->HookTimes, Vector3(0.5f, 0.25f, 0.75f));
}

}  // namespace
}  // namespace view
