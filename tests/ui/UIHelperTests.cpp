// UIHelper over a real UI tree: the tablet fix on screens of both
// orientations, conversions through a main camera that draws into a smaller
// texture, the overlay answer kept once given, layout rebuilds, layers,
// the Android restart and the script conveniences.
#include "ui/UIHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/android/Android.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clipboard.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObjectHandle.h"
#include "platform/gui/GuiLua.h"
#include "platform/gui/Layout.h"
#include "platform/gui/Registration.h"
#include "support/ScriptFixture.h"
#include "ui/UILua.h"
#include "ui/UIRegistration.h"

namespace VT {
namespace {

using platform::engine::Debug;
using platform::engine::LogType;
using platform::engine::Screen;
using platform::gui::CanvasScaler;
using platform::gui::RenderMode;

// UIHelper finds its canvas and cameras in the scene and keeps some answers in static state, so it
// is reset before and after each test. Errors written to the log are collected in a list for tests
// that count them.
class UIHelperTest : public ::testing::Test {
 protected:
  UIHelperTest() {
    platform::gui::RegisterComponents();
    UIHelper::ResetForTests();
    Debug::SetSink([this](LogType type, std::string_view message) {
      // The message is a view that need not outlive this call, so it is stored as a string of its
      // own.
      if (type == LogType::Error) errors.emplace_back(message);
    });
  }
  ~UIHelperTest() override {
    // The sink captures this fixture and has to go before it does. The resolution is global too
    // and is put back for the next test.
    Debug::SetSink(nullptr);
    Screen::SetResolution(1920, 1080);
    UIHelper::ResetForTests();
  }

  // "UIRootCanvas": a camera canvas seen by a UI camera, scaled from 1920 x 1080.
  Canvas* MakeRoot(RenderMode mode = RenderMode::ScreenSpaceCamera) {
    // Fills uiCamera and scaler, which are null until a test has called this. Nothing hands the
    // canvas to UIHelper: the object's name is the link between them.
    GameObject* cameraObject = GameObject::Create("UICamera");
    uiCamera = cameraObject->AddComponent<Camera>();
    GameObject* root = GameObject::Create(UIHelper::kRootCanvasName);
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->renderMode = mode;
    // The camera is assigned in overlay mode too, so a missing UI camera there follows from the
    // mode and not from an empty field.
    canvas->worldCamera = uiCamera;
    scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    return canvas;
  }

  platform::engine::Engine engine;
  Camera* uiCamera = nullptr;
  CanvasScaler* scaler = nullptr;
  std::vector<std::string> errors;
};

TEST_F(UIHelperTest, TheTabletFixTakesScreensWiderThanSixteenByNineInEitherOrientation) {
  struct Case {
    int shortSide, longSide;
    int aspect;
    bool fixed;
  };
  // The aspect is the short side in hundredths of the long one, rounded up: 1080 / 1920 = 56.25
  // gives 57, and 1200 / 2100 = 57.14 gives 58. The fix starts above 57, so these two rows sit on
  // either side of the limit.
  const Case cases[] = {
      {1080, 1920, 57, false},  // 16:9 is left alone
      {1536, 2048, 75, true},   // 4:3
      {1200, 2100, 58, true},
      {1080, 2340, 47, false},  // longer phones too
  };
  MakeRoot();
  for (const Case& c : cases) {
    for (bool portrait : {true, false}) {
      SCOPED_TRACE(std::to_string(c.shortSide) + "x" + std::to_string(c.longSide) + (portrait ? " portrait" : " landscape"));
      portrait ? Screen::SetResolution(c.shortSide, c.longSide) : Screen::SetResolution(c.longSide, c.shortSide);
      EXPECT_EQ(UIHelper::ScreenAspectValue(Screen::width(), Screen::height()), c.aspect);
      // 0.25 is neither the value the fix sets (0.75) nor the one that undoing it leaves (0), so
      // an untouched scaler can be told from both.
      scaler->matchWidthOrHeight = 0.25f;
      EXPECT_EQ(UIHelper::FixIpadScreenFunc(0.75f), c.fixed);
      EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.fixed ? 0.75f : 0.25f);
      // Undoing looks at the screen again and reports whether it applied. On a screen that was not
      // fixed it must leave the scaler's value as it is.
      EXPECT_EQ(UIHelper::UnFixIpadScreen(), c.fixed);
      EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.fixed ? 0.0f : 0.25f);
    }
  }
}

TEST_F(UIHelperTest, TheTabletFixNeedsARootScaler) {
  Screen::SetResolution(1536, 2048);
  // The screen is 4:3 and would qualify, so false here comes from the missing root canvas.
  EXPECT_FALSE(UIHelper::FixIpadScreenFunc(1.0f));
  MakeRoot();
  scaler->SetEnabled(false);
  EXPECT_TRUE(UIHelper::FixIpadScreenFunc(1.0f)) << "a disabled scaler is still the root's";
}

TEST_F(UIHelperTest, AMainCameraDrawingIntoASmallerTextureScalesItsScreenPoints) {
  Screen::SetResolution(1080, 1920);
  GameObject* object = GameObject::Create("Main");
  object->SetTag(Camera::kMainCameraTag);
  auto* main = object->AddComponent<Camera>();
  main->orthographicSize = 10.0f;
  object->transform().localPosition = {0, 0, -10};
  // Half the screen's size on each axis, so the scale is 540 / 1080 = 960 / 1920 = 0.5.
  main->targetTexture = std::make_shared<platform::engine::RenderTexture>(540, 960);

  const Vector2 s = UIHelper::GetCameraMainRTScale();
  EXPECT_FLOAT_EQ(s.x, 0.5f);
  EXPECT_FLOAT_EQ(s.y, 0.5f);
  const Vector3 world{2, 3, 0};
  const Vector3 own = main->WorldToScreenPoint(world);
  // The camera answers in pixels of its texture. Dividing by the scale of 0.5 doubles x and y into
  // screen pixels, while z is a depth and stays as it is.
  const Vector3 scaled = UIHelper::CameraMainWorldToScreenPoint(world);
  EXPECT_FLOAT_EQ(scaled.x, own.x * 2);
  EXPECT_FLOAT_EQ(scaled.y, own.y * 2);
  EXPECT_FLOAT_EQ(scaled.z, own.z);
  // This direction expects the camera's own texture pixels. Passing the doubled point instead
  // would not lead back to (2, 3).
  const Vector3 back = UIHelper::CameraMainScreenToWorldPoint(own);
  EXPECT_NEAR(back.x, 2, 1e-4);
  EXPECT_NEAR(back.y, 3, 1e-4) << "screen to world is not scaled";
  // The far corner of the viewport is the corner of the screen, 1080 x 1920, and not that of the
  // 540 x 960 texture.
  const Vector3 viewport = UIHelper::CameraMainViewportToScreenPoint({1, 1, 0});
  EXPECT_FLOAT_EQ(viewport.x, 1080);
  EXPECT_FLOAT_EQ(viewport.y, 1920);
}

TEST_F(UIHelperTest, ACameraCanvasTurnsWorldPointsIntoItsLocalPointsAndBack) {
  Screen::SetResolution(1920, 1080);
  GameObject* object = GameObject::Create("Main");
  object->SetTag(Camera::kMainCameraTag);
  auto* main = object->AddComponent<Camera>();
  object->transform().localPosition = {0, 0, -10};
  Canvas* canvas = MakeRoot();
  uiCamera->transform().localPosition = {0, 0, -10};
  // Places the canvas in front of its camera at once, since no frame runs in this test to do it.
  canvas->UpdateRootPlacement();
  // The screen's centre is the canvas's origin; a world point right of the
  // main camera's centre lies right of it on the canvas.
  const Vector3 centre = UIHelper::WorldToLocalPosition({0, 0, 0});
  EXPECT_NEAR(centre.x, 0, 1e-3);
  EXPECT_NEAR(centre.y, 0, 1e-3);
  const Vector3 right = UIHelper::WorldToLocalPosition({1, 0, 0});
  EXPECT_GT(right.x, 0);
  const Vector3 screen = main->WorldToScreenPoint({1, 0, 0});
  // Going through the main camera's screen point must end at the same canvas point as the direct
  // conversion, so callers may use either route. The version below, given the rectangle and the
  // camera explicitly, has to agree too.
  const Vector3 local = UIHelper::ScreenToLocalPosition(screen);
  EXPECT_NEAR(local.x, right.x, 1e-3);
  EXPECT_NEAR(local.y, right.y, 1e-3);
  const Vector3 direct = UIHelper::WorldToUICanvasPosition(UIHelper::GetRootCanvasRect(), main, {1, 0, 0});
  EXPECT_NEAR(direct.x, right.x, 1e-3);
  // Without a canvas rectangle the result is zero.
  EXPECT_EQ(UIHelper::WorldToUICanvasPosition(nullptr, main, {1, 0, 0}).x, 0);
}

TEST_F(UIHelperTest, TheOverlayAnswerWaitsForARootCanvasThenStays) {
  // Asked before there is a root, the answer is false but provisional. If it were kept, the
  // overlay canvas made next would never be noticed.
  EXPECT_FALSE(UIHelper::IsOverlayRemderMode());
  Canvas* canvas = MakeRoot(RenderMode::ScreenSpaceOverlay);
  EXPECT_TRUE(UIHelper::IsOverlayRemderMode()) << "no answer was kept while there was no root";
  // Changing the mode later does not change the answer, so the canvas must have its final mode
  // before anyone first asks. GetUICamera follows the kept answer and gives none, although the
  // canvas now is a camera canvas with a camera assigned.
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  EXPECT_TRUE(UIHelper::IsOverlayRemderMode());
  EXPECT_EQ(UIHelper::GetUICamera(), nullptr);
}

TEST_F(UIHelperTest, ACameraRootGivesItsCameraAndTheNamedChildren) {
  MakeRoot();
  GameObject* root = UIHelper::GetRootCanvasObject();
  // The effects canvas is created first and therefore is child 0, which is how it is fetched
  // below.
  for (const char* name : {UIHelper::kCameraEffectCanvasName, UIHelper::kBlurBehindName}) {
    GameObject::Create(name)->SetParent(root);
  }
  GameObject* effects = root->GetChild(0);
  GameObject::Create("Glow")->SetParent(effects);
  EXPECT_FALSE(UIHelper::IsOverlayRemderMode());
  EXPECT_EQ(UIHelper::GetUICamera(), uiCamera);
  EXPECT_EQ(UIHelper::GetUICameraEffectCanvas(), effects);
  EXPECT_EQ(UIHelper::GetBlurBehindObject()->name(), UIHelper::kBlurBehindName);
  EXPECT_EQ(UIHelper::GetUIBattleCanvasObject(), nullptr) << "a missing child gives none";
  // Preparing the effects switches off what lies under the effects canvas, so the glow starts
  // inactive.
  UIHelper::InitCameraEffectEnv();
  EXPECT_FALSE(effects->GetChild(0)->activeSelf());
  EXPECT_FLOAT_EQ(UIHelper::GetReferenceResolution().x, 1920);
}

// Counts the layout passes over its object.
class CountingLayout final : public platform::engine::Component, public platform::gui::ILayoutController {
 public:
  // One half of a layout pass is enough to count passes, so the vertical half stays empty.
  void SetLayoutHorizontal() override { ++horizontal; }
  void SetLayoutVertical() override {}
  int horizontal = 0;
};

TEST_F(UIHelperTest, ANodeWhoseHeightStaysZeroIsFittedTwice) {
  GameObject* node = GameObject::Create("Node");
  auto* rect = node->AddComponent<RectTransform>();
  // Nothing on this node provides a height, so it is still 0 after the first fit and a second one
  // follows. The counter shows both.
  rect->SetSizeDelta({100, 0});
  auto* counter = node->AddComponent<CountingLayout>();
  UIHelper::SetNodeSizeWidth(rect, 300);
  EXPECT_FLOAT_EQ(rect->rect().width, 300);
  EXPECT_EQ(counter->horizontal, 2);
  counter->horizontal = 0;
  // With a height of 50 neither call needs to repeat its fit, so the two calls together give two
  // passes. Setting the width alone leaves the height at 50.
  UIHelper::SetNodeSize(rect, 200, 50);
  UIHelper::SetNodeSizeWidth(rect, 250);
  EXPECT_EQ(counter->horizontal, 2) << "once each with a height";
  EXPECT_EQ(UIHelper::GetNodeSize(node).y, 50);
  EXPECT_EQ(UIHelper::GetNodeSize(static_cast<GameObject*>(nullptr)).x, 0);
}

TEST_F(UIHelperTest, RemovingAllChildrenRenamesAndDestroysThemInOneCall) {
  GameObject* parent = GameObject::Create("Parent");
  for (const char* name : {"A", "B", "C"}) GameObject::Create(name)->SetParent(parent);
  // The children are noted before the removal, because afterwards the parent can no longer be
  // relied on to list them. The plain pointers are followed only until the next frame runs.
  std::vector<GameObject*> children{parent->GetChild(0), parent->GetChild(1), parent->GetChild(2)};
  UIHelper::RemoveAllChildren(parent);
  for (GameObject* child : children) {
    EXPECT_EQ(child->name(), UIHelper::kDestroyedName);
    EXPECT_TRUE(child->IsDestroyed());
  }
  engine.RunFrame(0.02f);
  EXPECT_EQ(parent->childCount(), 0);
}

// Empties its parent from inside the engine's update walk over the siblings.
class ClearsItsParent final : public platform::engine::Component {
 public:
  // Shared by all instances, and so left over from earlier use unless a test sets it to zero
  // first.
  static inline int updates = 0;

 protected:
  void Update() override {
    ++updates;
    // The component's own object is among the children destroyed here, so it goes while its Update
    // is still running.
    UIHelper::RemoveAllChildren(gameObject()->parent());
  }
};

TEST_F(UIHelperTest, RemovingAllChildrenInsideAWalkOverThemLeavesTheRestOfTheWalkSafe) {
  GameObject* parent = GameObject::Create("Parent");
  // These references answer null once their component is gone, where a plain pointer would dangle
  // after the frame.
  std::vector<platform::engine::ObjectRef<ClearsItsParent>> clearers;
  for (int i = 0; i < 3; ++i) {
    GameObject* child = GameObject::Create("Child" + std::to_string(i));
    child->SetParent(parent);
    clearers.emplace_back(child->AddComponent<ClearsItsParent>());
  }
  ClearsItsParent::updates = 0;
  engine.RunFrame(0.02f);
  // There are three children, and the first to be updated destroys all of them. The walk must pass
  // over the other two, so the count stops at 1.
  EXPECT_EQ(ClearsItsParent::updates, 1) << "the siblings destroyed in the walk get no update";
  EXPECT_EQ(parent->childCount(), 0);
  for (const auto& clearer : clearers) EXPECT_EQ(clearer.Get(), nullptr);
}

TEST_F(UIHelperTest, LayersByNumberOrNameAndTheRefusedOnes) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child");
  child->SetParent(parent);
  child->SetActive(false);
  UIHelper::SetLayer(parent, "UI", true);
  EXPECT_EQ(child->layer(), 5) << "inactive descendants too";
  // With the last argument false the change stops at the parent, and the child keeps layer 5 from
  // the call above.
  UIHelper::SetLayerIndex(parent, 3, false);
  EXPECT_EQ(parent->layer(), 3);
  EXPECT_EQ(child->layer(), 5);
  errors.clear();
  // An unknown name and the numbers 32 and -1, just outside 0 to 31, each log one error. Neither
  // the parent nor the child changes, although all three calls ask for descendants too.
  UIHelper::SetLayer(parent, "Nowhere", true);
  UIHelper::SetLayerIndex(parent, 32, true);
  UIHelper::SetLayerIndex(parent, -1, true);
  EXPECT_EQ(errors.size(), 3u);
  EXPECT_EQ(parent->layer(), 3);
  EXPECT_EQ(child->layer(), 5);
}

TEST_F(UIHelperTest, TheAndroidRestartLaunchesItselfAnewThenEnds) {
  using platform::android::Activity;
  Activity::Reset();
  int killed = 0;
  // Stands in for the real end of the process and notes which process was to be killed, so the
  // test can go on and compare it with its own.
  Activity::SetKillHandler([&](int pid) { killed = pid; });
  platform::engine::Application::SetPlatform(platform::engine::RuntimePlatform::Android);
  UIHelper::RestartOrKillApp();
  // Put back before the checks, since a failing ASSERT leaves the test at once and would let the
  // Android setting leak into later ones.
  platform::engine::Application::SetPlatform(platform::engine::RuntimePlatform::LinuxPlayer);
  ASSERT_EQ(Activity::startedActivities().size(), 1u);
  EXPECT_EQ(Activity::startedActivities()[0].flags, 268468224);
  EXPECT_EQ(Activity::startedActivities()[0].package, Activity::packageName());
  EXPECT_TRUE(Activity::isFinished());
  EXPECT_EQ(killed, Activity::myPid());
  Activity::Reset();

  bool quit = false;
  // The hook refers to a local variable, so it is cleared again before that variable goes out of
  // scope.
  UIHelper::QuitApplication = [&] { quit = true; };
  UIHelper::RestartOrKillApp();
  UIHelper::QuitApplication = nullptr;
  EXPECT_TRUE(quit) << "elsewhere the application quits";
}

class UIHelperScriptTest : public fw::test::ScriptTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because env is dereferenced by the registrations below.
    ScriptTest::SetUp();
    platform::gui::RegisterComponents();
    ui::RegisterUiComponents();
    platform::gui::RegisterGuiLua(*env);
    ui::RegisterUiLua(*env);
    UIHelper::ResetForTests();
  }
  void TearDown() override { UIHelper::ResetForTests(); }
  platform::engine::Engine engine;
};

TEST_F(UIHelperScriptTest, ScriptConveniences) {
  // The hook takes the fallback before the key, while scripts pass the key first and may leave out
  // the fallback. "Known" gives 7, and "Other" gives back the 3 it was called with.
  UIHelper::DefaultConfigGetInt = [](std::int32_t fallback, std::string_view key) { return key == "Known" ? 7 : fallback; };
  // Nil is accepted wherever a text is expected: its digest is the empty text, it counts as empty,
  // and copying it is harmless. The list of enum names starts at index 1, as Lua arrays do.
  EXPECT_TRUE(Run(R"(
    local H = ui.UIHelper
    assert(H.CreateMD5ForLua("") == "" and H.CreateMD5ForLua(nil) == "")
    assert(H.CreateMD5ForLua("中文") == "a7bac2239fcdcb3a067903d8077c4a07")
    assert(H.GetOnlineDataJson() == "{}")
    H.SetOnlineDataJson('{"a":1}')
    assert(H.GetOnlineDataJson() == '{"a":1}')
    assert(H.GetDefaultConfigInt("Known") == 7 and H.GetDefaultConfigInt("Other", 3) == 3)
    local names = H.GetEnumNames(ui.UIExtend.TransformAlignment)
    assert(#names == 17 and names[1] == "None" and names[2] == "LeftTop" and names[17] == "StrechStrech")
    assert(H.IsNullOrEmpty("") and H.IsNullOrEmpty(nil) and not H.IsNullOrEmpty("x"))
    assert(not H.IsTexturesExist("http://x"))
    H.Copy2Clip("copied")
    H.CopyToClipboard(nil)
    assert(H.ms_uiIsNeedOpenDangerEffect and not H.ms_openBlurEffect)
  )"));
  UIHelper::DefaultConfigGetInt = nullptr;
  // The nil copied last has not overwritten the text copied before it.
  EXPECT_EQ(platform::engine::GUIUtility::systemCopyBuffer(), "copied");
}

TEST_F(UIHelperScriptTest, IsNullSeesDestroyedObjectsAndTheFitRunsOnAKeptRunner) {
  GameObject* node = GameObject::Create("Node");
  node->AddComponent<RectTransform>();
  auto* fitter = node->AddComponent<platform::gui::ContentSizeFitter>();
  fitter->horizontalFit = platform::gui::ContentSizeFitter::FitMode::PreferredSize;
  auto* element = node->AddComponent<platform::gui::LayoutElement>();
  element->preferredWidthValue = 240;
  // The script receives a handle and not a bare pointer, so it can be asked later whether the
  // object still exists.
  ASSERT_TRUE(env->SetGlobal("node", platform::engine::GameObjectHandle{node}).ok());
  // No frame runs before the size is read, so the width of 240 has to come from the call itself.
  // The variable rect is global on purpose: the second script below still needs it.
  EXPECT_TRUE(Run(R"(
    local H = ui.UIHelper
    assert(not H.IsNull(node) and not H.IsNull(node.transform) and H.IsNull(nil))
    H.FitContentSizeFitterImmediate(node.transform)
    assert(H.GetNodeSize(node).x == 240, "the fit's first step runs at once")
    rect = node:GetComponent("RectTransform")
  )"));
  GameObject::Destroy(node);
  engine.RunFrame(0.02f);
  // The Lua value itself is not nil. IsNull has to look through it and see that the component was
  // destroyed with its object.
  EXPECT_TRUE(Run("assert(ui.UIHelper.IsNull(rect))"));
}

}  // namespace
}  // namespace VT
