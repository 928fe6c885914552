// The scripts' utilities: hierarchy searches and resets, comparisons and
// turns, rectangles, directories and time, trails, property blocks and the
// 3D model loads that race their targets.
#include "ui/UtilsExtend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>

#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Shader.h"
#include "platform/engine/TrailRenderer.h"
#include "platform/gui/Registration.h"
#include "resources/ShaderManager.h"
#include "support/TempFolder.h"
#include "ui/UIResLoaderManager.h"

namespace ui {
namespace {

using namespace platform::engine;
using platform::gui::RectTransform;

// An empty component of the test's own, so that counting it on an object finds only what
// GetOrAddComponent added.
struct Marker : Component {};

// UtilsExtend keeps static state, such as its pending model loads, so it is reset both before and
// after each test. The virtual clock leaves time to the frames that a test runs.
class UtilsExtendTest : public ::testing::Test {
 protected:
  UtilsExtendTest() : engine(std::make_unique<VirtualClock>()) {
    platform::gui::RegisterComponents();
    UtilsExtend::ResetForTests();
  }
  // The reset happens in the destructor's body, while the engine member is still alive.
  ~UtilsExtendTest() override { UtilsExtend::ResetForTests(); }
  // A null parent leaves the new object at the root of the scene.
  static GameObject* Child(GameObject* parent, const char* name) {
    GameObject* child = GameObject::Create(name);
    if (parent) child->transform().SetParent(&parent->transform(), false);
    return child;
  }
  Engine engine;
};

TEST_F(UtilsExtendTest, GetOrAddComponentAddsOnceAndRefusesAMissingObject) {
  GameObject* obj = GameObject::Create("host");
  Marker* first = UtilsExtend::GetOrAddComponent<Marker>(obj);
  ASSERT_NE(first, nullptr);
  // The second call has to hand back the same component. The count below also rules out a
  // duplicate that was added but not returned.
  EXPECT_EQ(UtilsExtend::GetOrAddComponent<Marker>(obj), first);
  EXPECT_EQ(obj->GetComponents<Marker>().size(), 1u);
  // Capturing starts just before the null call, so the single entry belongs to that refusal.
  LogCapture capture;
  EXPECT_EQ(UtilsExtend::GetOrAddComponent<Marker>(nullptr), nullptr);
  ASSERT_EQ(capture.Entries().size(), 1u);
  EXPECT_NE(capture.Entries()[0].message.find("missing"), std::string::npos);
  SceneNodeUtil::MakeTempObject(*obj);
  EXPECT_EQ(static_cast<int>(obj->hideFlags()), 20);
}

TEST_F(UtilsExtendTest, FindingByNameDepthFirstAndInactiveIncluded) {
  GameObject* root = GameObject::Create("Root");
  GameObject* a = Child(root, "A");
  GameObject* deep = Child(a, "Target");
  GameObject* later = Child(root, "Target");
  deep->SetActive(false);
  (void)later;
  // Both objects named Target match, but the search goes down through A before it reaches Root's
  // second child. It returns the deeper one even though that one is inactive.
  EXPECT_EQ(UtilsExtend::FindTransform("Target", &root->transform()), &deep->transform());
  // On a miss FindTransform returns the root it was given, so its caller can't tell a miss from a
  // match on the root. FindSubTransform returns null instead.
  EXPECT_EQ(UtilsExtend::FindTransform("None", &root->transform()), &root->transform());
  EXPECT_EQ(UtilsExtend::FindSubTransform("None", &root->transform()), nullptr);
  EXPECT_EQ(UtilsExtend::FindSubTransform("Root", &root->transform()), &root->transform());
  // A null root is a quiet miss for FindSubTransform, while FindTransform throws.
  EXPECT_EQ(UtilsExtend::FindSubTransform("Root", nullptr), nullptr);
  EXPECT_THROW(UtilsExtend::FindTransform("Root", nullptr), std::runtime_error);
}

TEST_F(UtilsExtendTest, AddChildResetsThePoseAndTakesTheParentsLayer) {
  GameObject* parent = GameObject::Create("Parent");
  parent->SetLayer(5);
  parent->transform().localPosition = {3, 4, 5};
  GameObject* go = GameObject::Create("Go");
  GameObject* grandchild = Child(go, "Grandchild");
  go->transform().localScale = {2, 2, 2};
  EXPECT_EQ(UtilsExtend::AddChild(parent, go), go);
  EXPECT_EQ(go->transform().parent(), &parent->transform());
  // Keeping the world position would have left (-3, -4, -5) here, so zero shows that the local
  // pose is reset under the new parent.
  EXPECT_EQ(go->transform().localPosition, (Vector3{0, 0, 0}));
  EXPECT_EQ(go->transform().localScale, (Vector3{1, 1, 1}));
  // The grandchild is checked because the layer has to reach the whole subtree, not just the
  // object that was added.
  EXPECT_EQ(grandchild->layer(), 5);
  // A null parent still returns the object, and a null object gives null.
  EXPECT_EQ(UtilsExtend::AddChild(nullptr, go), go);
  EXPECT_EQ(UtilsExtend::AddChild(parent, nullptr), nullptr);
}

TEST_F(UtilsExtendTest, ComparisonsAndTurnsAsTables) {
  struct Case {
    const char* name;
    bool got;
    bool want;
  };
  // The results are worked out while the table is built, and the loop only compares them. With an
  // accuracy of -5, Equal2 fails because the difference of 1 is not below -5, while
  // ApproximateEqual uses 5 and passes. Its bound is inclusive: differences of 1, 2 and 3 pass
  // against tolerances of 1, 2 and 3. A single 2.5 fails on z, where the difference is 3.
  const Case cases[] = {
      {"Equal2(1, 1.000005) within the default", UtilsExtend::Equal2(1.0f, 1.000005f), true},
      {"Equal2(1, 1.00002) beyond it", UtilsExtend::Equal2(1.0f, 1.00002f), false},
      {"Equal2 with a negative accuracy never matches", UtilsExtend::Equal2(1.0f, 2.0f, -5.0f), false},
      {"ApproximateEqual takes the magnitude", UtilsExtend::ApproximateEqual(1.0f, 2.0f, -5.0f), true},
      {"Equal2 in double", UtilsExtend::Equal2(1.0, 1.0 + 9.9e-6), true},
      {"Equal2 of 2-vectors", UtilsExtend::Equal2(Vector2{1, 2}, Vector2{1, 2.1f}), false},
      {"ApproximateEqual per axis", UtilsExtend::ApproximateEqual(Vector3{0, 0, 0}, Vector3{1, 2, 3}, Vector3{1, 2, 3}), true},
      {"ApproximateEqual fails on one axis", UtilsExtend::ApproximateEqual(Vector3{0, 0, 0}, Vector3{1, 2, 3}, 2.5f), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
  // A positive angle turns clockwise with y up: (1, 0) goes to (0, -1). The 3D form turns about
  // the y axis and takes forward, +z, to +x. The checks allow a small error because the sine and
  // cosine of 90 degrees are not exact in floating point.
  const Vector2 turned = UtilsExtend::Rotate(1.0f, 0.0f, 90.0f);
  EXPECT_NEAR(turned.x, 0, 1e-6);
  EXPECT_NEAR(turned.y, -1, 1e-6);
  const Vector3 forward = UtilsExtend::Rotate(Vector3{0, 0, 1}, 90.0f);
  EXPECT_NEAR(forward.x, 1, 1e-6);
  EXPECT_NEAR(forward.z, 0, 1e-6);
}

// The pivot stays at the same world point and the edges move around it. With a pivot of 0.5 the
// new size of 140 by 70 puts the lower left corner at (-70, -35), with 0 at the origin, and with 1
// at (-140, -70).
TEST_F(UtilsExtendTest, ResizeKeepsThePivotPointInPlace) {
  for (float pivot : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(pivot);
    GameObject* object = GameObject::Create("Rect");
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetSizeDelta({100, 50});
    rect->SetPivot({pivot, pivot});
    const Vector3 before = rect->transform().position();
    UtilsExtend::RectTransformResize(rect, {140, 70});
    EXPECT_EQ(rect->rect().size(), (Vector2{140, 70}));
    EXPECT_EQ(rect->pivot(), (Vector2{pivot, pivot}));
    EXPECT_EQ(rect->transform().position(), before);
    EXPECT_EQ(rect->offsetMin(), (Vector2{-140 * pivot, -70 * pivot}));
  }
}

TEST_F(UtilsExtendTest, ActivationChangesOnlyWhatDiffers) {
  GameObject* object = GameObject::Create("Obj");
  // The result says whether the state changed, not whether the object is now as asked. A new
  // object is already active, so this is false, as it is for null.
  EXPECT_FALSE(UtilsExtend::SetActiveSuccess(object, true));
  EXPECT_TRUE(UtilsExtend::SetActiveSuccess(object, false));
  EXPECT_FALSE(object->activeSelf());
  EXPECT_FALSE(UtilsExtend::SetActiveSuccess(nullptr, true));
  EXPECT_FALSE(UtilsExtend::IsDestroyed(object));
  Object::Destroy(object);
  engine.RunFrame(0.02f);
  // Null counts as destroyed. The old pointer is not used again, since the object it named goes
  // with the frame.
  EXPECT_TRUE(UtilsExtend::IsDestroyed(nullptr));
}

TEST_F(UtilsExtendTest, CreateDirectoryTellsNewFromExistingAndFailing) {
  app::test::TempFolder folder;
  const std::string nested = (folder.path() / "a" / "b").string();
  // One call creates both missing levels, a and then b.
  EXPECT_TRUE(UtilsExtend::CreateDirectory(nested));
  EXPECT_FALSE(UtilsExtend::CreateDirectory(nested));
  std::ofstream((folder.path() / "file").string()) << "x";
  LogCapture log;
  // A regular file stands where a folder is needed, so this cannot succeed. False also means that
  // the folder already existed, so a caller learns of the failure from the logged error.
  EXPECT_FALSE(UtilsExtend::CreateDirectory((folder.path() / "file" / "sub").string()));
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].type, LogType::Error);
  EXPECT_NE(log.Entries()[0].message.find("Not a directory"), std::string::npos) << log.Entries()[0].message;
}

TEST_F(UtilsExtendTest, TicksAreLocalMillisecondsSinceYearOne) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const std::int64_t unixMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // The sum is made in seconds and then turned into milliseconds: Unix time, plus the seconds from
  // year one to 1970, plus the local offset from UTC. An hour east of UTC therefore adds
  // 3,600,000.
  const std::int64_t expected = unixMs + (static_cast<std::int64_t>(local.tm_gmtoff) + 62135596800LL) * 1000;
  // The second of tolerance covers the time between the two clock readings. Values of this size
  // are still exact as doubles.
  EXPECT_NEAR(static_cast<double>(UtilsExtend::GetTicketCount()), static_cast<double>(expected), 1000.0);
}

TEST_F(UtilsExtendTest, TrailsClearedEndActiveAndClosedOnesDisabled) {
  GameObject* object = GameObject::Create("Trail");
  auto* trail = Child(object, "Inner")->AddComponent<TrailRenderer>();
  trail->gameObject()->SetActive(false);
  trail->AddPosition({1, 2, 3});
  object->SetActive(false);
  // Both the root and Inner are inactive here. The trail is emptied all the same, so the search
  // takes in inactive children, and the root ends up active.
  UtilsExtend::ClearTrailRenderer(object);
  EXPECT_TRUE(object->activeSelf());
  EXPECT_EQ(trail->positionCount(), 0);
  UtilsExtend::CloseTrailRenderer(object);
  EXPECT_FALSE(trail->enabled());
}

// A property block on a renderer is the sign that the call reached it. The renderer under the
// inactive child must stay without one.
TEST_F(UtilsExtendTest, BrightnessReachesActiveDescendantsOnly) {
  GameObject* root = GameObject::Create("Model");
  auto* top = root->AddComponent<Renderer>();
  auto* shown = Child(root, "Shown")->AddComponent<Renderer>();
  GameObject* hidden = Child(root, "Hidden");
  auto* skipped = hidden->AddComponent<Renderer>();
  hidden->SetActive(false);
  UtilsExtend::SetGlobalBrightnessNormal(root);
  EXPECT_TRUE(top->HasPropertyBlock());
  EXPECT_TRUE(shown->HasPropertyBlock());
  EXPECT_FALSE(skipped->HasPropertyBlock());
  MaterialPropertyBlock block;
  shown->GetPropertyBlock(block);
  EXPECT_EQ(block.GetFloat(res::ShaderPropertyDef::Get().GlobalBrightness), 1.0f);
}

TEST_F(UtilsExtendTest, TheLogoSwitchLogsEachMissingPiece) {
  LogCapture log;
  UtilsExtend::EnableLogoTextureInShader(nullptr, true);
  GameObject* bare = GameObject::Create("Bare");
  UtilsExtend::EnableLogoTextureInShader(bare, true);
  auto* renderer = bare->AddComponent<Renderer>();
  UtilsExtend::EnableLogoTextureInShader(bare, true);
  // Three calls leave two entries: one for the null object and one for the object without a
  // renderer. Once a renderer is there the call logs nothing and sets the property.
  ASSERT_EQ(log.Entries().size(), 2u);
  EXPECT_THAT(log.Entries()[0].message, ::testing::HasSubstr("gameObj is null"));
  EXPECT_THAT(log.Entries()[1].message, ::testing::HasSubstr("renderer no found"));
  MaterialPropertyBlock block;
  renderer->GetPropertyBlock(block);
  EXPECT_EQ(block.GetFloat(Shader::PropertyToID("_LogoOnOff")), 1.0f);
}

// Model loads answered by the test in any order: each request's answer is kept
// until the test hands it a model (or none).
class ModelLoadTest : public UtilsExtendTest {
 protected:
  ModelLoadTest() {
    auto* manager = UIResLoaderManager::Instance();
    // The loader is replaced by one that only records the request. The number it returns is the
    // count after the push, so handles start at 1.
    manager->viewLoadDelegate = [this](const std::string& path, ObjectLoaded done) {
      requests.push_back({path, std::move(done)});
      return static_cast<std::uint32_t>(requests.size());
    };
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    auto* cam = camera->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    camera->transform().localPosition = {0, 0, -10};
    GameObject* slot = GameObject::Create("Slot");
    target = slot->AddComponent<RectTransform>();
    target->SetSizeDelta({108, 108});
  }
  // The mesh sits on a child and is twice as high as it is wide, so fitting has to look below the
  // root and cannot rely on a cube. The root is a plain object without a RectTransform.
  GameObject* Model(const char* name) {
    GameObject* model = GameObject::Create(name);
    auto* skin = Child(model, "Body")->AddComponent<SkinnedMeshRenderer>();
    skin->localBounds = Bounds::FromCenterSize({0, 0, 0}, {1, 2, 1});
    return model;
  }
  // Index 0 answers handle 1, matching what the delegate returned. An index that was never
  // requested throws from at().
  void Answer(std::size_t index, GameObject* model) { requests.at(index).done(static_cast<std::uint32_t>(index + 1), model); }
  struct Request {
    std::string path;
    ObjectLoaded done;
  };
  std::vector<Request> requests;
  RectTransform* target = nullptr;
  std::vector<std::string> delivered;
  // The tag is captured by value because the callback is run after this call has returned. A null
  // model is recorded as "none", so failures appear in the list too.
  UtilsExtend::ModelLoaded Deliver(std::string tag) {
    return [this, tag](GameObject* model) { delivered.push_back(tag + ":" + (model ? model->name() : "none")); };
  }
};

TEST_F(ModelLoadTest, ARepeatIsAbsorbedAndTheModelIsFitted) {
  UtilsExtend::Load3DModelAsync(target, "Hero", Deliver("first"));
  UtilsExtend::Load3DModelAsync(target, "Hero", Deliver("second"));
  // The second call names the same target and path while the first is still pending, so no new
  // request is made. Its callback is dropped, as the single delivery below shows.
  ASSERT_EQ(requests.size(), 1u);
  GameObject* model = Model("HeroModel");
  Answer(0, model);
  EXPECT_EQ(delivered, (std::vector<std::string>{"first:HeroModel"}));
  EXPECT_EQ(UtilsExtend::PendingModelLoads(), 0u);
  // The scale has to change, but by the same factor on x and z. The RectTransform checked below
  // was added during the load, since Model() does not create one.
  EXPECT_NE(model->transform().localScale.x, 1.0f);
  EXPECT_EQ(model->transform().localScale.x, model->transform().localScale.z);
  ASSERT_NE(model->GetComponent<RectTransform>(), nullptr);
}

TEST_F(ModelLoadTest, OnlyTheLatestPathIsDeliveredInEitherOrder) {
  // Whichever answer comes first, the newer request for B wins. A's callback never runs, and its
  // model is destroyed instead of being left in the scene.
  for (bool firstArrivesFirst : {true, false}) {
    SCOPED_TRACE(firstArrivesFirst);
    requests.clear();
    delivered.clear();
    UtilsExtend::Load3DModelAsync(target, "A", Deliver("a"));
    UtilsExtend::Load3DModelAsync(target, "B", Deliver("b"));
    ASSERT_EQ(requests.size(), 2u);
    GameObject* a = Model("ModelA");
    GameObject* b = Model("ModelB");
    // Freed at the frame's end once destroyed: looked at through a weak reference.
    const platform::engine::ObjectRef<GameObject> aLives(a);
    if (firstArrivesFirst) {
      Answer(0, a);
      Answer(1, b);
    } else {
      Answer(1, b);
      Answer(0, a);
    }
    engine.RunFrame(0.02f);
    EXPECT_EQ(delivered, (std::vector<std::string>{"b:ModelB"}));
    EXPECT_FALSE(aLives);
  }
}

TEST_F(ModelLoadTest, AFailedLoadFreesThePathAndADestroyedTargetDropsTheModel) {
  UtilsExtend::Load3DModelAsync(target, "A", Deliver("a"));
  Answer(0, nullptr);
  EXPECT_EQ(delivered, (std::vector<std::string>{"a:none"}));
  // The failed load no longer counts as pending, so the same path is requested again instead of
  // being absorbed as a repeat.
  UtilsExtend::Load3DModelAsync(target, "A", Deliver("again"));
  EXPECT_EQ(requests.size(), 2u) << "loads again";
  Object::Destroy(target->gameObject());
  // The frame carries out the destruction, so the answer below arrives for a target that is
  // already gone. The model is then destroyed, and the callback is not called.
  engine.RunFrame(0.02f);
  GameObject* model = Model("Late");
  const platform::engine::ObjectRef<GameObject> modelLives(model);
  Answer(1, model);
  engine.RunFrame(0.02f);
  EXPECT_EQ(delivered.size(), 1u);
  EXPECT_FALSE(modelLives);
  EXPECT_EQ(UtilsExtend::PendingModelLoads(), 0u);
}

TEST_F(ModelLoadTest, MissingArgumentsAreLoggedInOrder) {
  LogCapture log;
  // All three arguments are bad here, yet only the target is reported. Each call stops at its
  // first fault, so three calls give three entries, and none of them reaches the loader.
  UtilsExtend::Load3DModelAsync(nullptr, "", nullptr);
  UtilsExtend::Load3DModelAsync(target, "", nullptr);
  UtilsExtend::Load3DModelAsync(target, "A", nullptr);
  ASSERT_EQ(log.Entries().size(), 3u);
  EXPECT_THAT(log.Entries()[0].message, ::testing::HasSubstr("Load3DModelAsync target is null."));
  EXPECT_THAT(log.Entries()[1].message, ::testing::HasSubstr("Load3DModelAsync strPath is not valid."));
  EXPECT_THAT(log.Entries()[2].message, ::testing::HasSubstr("Load3DModelAsync loadCompleted is null."));
  EXPECT_TRUE(requests.empty());
}

}  // namespace
}  // namespace ui
