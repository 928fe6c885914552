// The camera and canvas components: the fixed width's integer unit size,
// the scene camera kept and replaced across scene loads, overlay stacks by
// priority, the front-most raycast and what it skips, and the small canvas
// components (layers, unique survivors, version, colour, scrolling text).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Layout.h"
#include "platform/gui/Registration.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Widgets.h"
#include "ui/CameraStackController.h"
#include "ui/CanvasComponents.h"
#include "ui/MainCamera.h"
#include "ui/UIGraphicRaycaster.h"
#include "ui/UIHelper.h"
#include "ui/UIPanelManager.h"
#include "ui/UIRegistration.h"

namespace ui {
namespace {

using platform::engine::Camera;
using platform::engine::CameraRenderType;
using platform::engine::Engine;
using platform::engine::GameObject;
using platform::engine::Screen;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::engine::VirtualClock;
namespace gui = platform::gui;

// Runs camera and canvas components in a real engine under a virtual clock, so time passes only as
// far as a test asks. Static state, such as the screen size and whatever UIHelper::ResetForTests
// clears, outlives the engine member, so it is reset on the way in, the way out or both. Most
// tests build an object dormant, fill its fields, activate it, then run a frame or load a scene
// before checking. The raycaster tests extend this fixture with a canvas and images.
class CameraCanvasTest : public ::testing::Test {
 protected:
  CameraCanvasTest() : engine(std::make_unique<VirtualClock>()) {
    gui::RegisterComponents();
    RegisterUiComponents();
    VT::UIHelper::ResetForTests();
    // The two scenes build nothing, so whatever is found after a load either survived it or was
    // made by the test.
    engine.RegisterScene("First", [](platform::engine::Scene&) {});
    engine.RegisterScene("Second", [](platform::engine::Scene&) {});
  }
  ~CameraCanvasTest() override {
    // The fixed-width test sets the resolution, and the raycasts take (960, 540) as the middle of
    // the view, so the size goes back to 1920 x 1080 for whichever test runs next.
    Screen::SetResolution(1920, 1080);
    VT::UIHelper::ResetForTests();
  }
  // An inactive object, so that fields are set before its components wake.
  static GameObject* Dormant(const std::string& name) {
    GameObject* object = GameObject::Create(name);
    object->SetActive(false);
    return object;
  }
  // Runs a frame after asking for the load, so callers see the state once a frame has passed,
  // including destruction that waits for the frame's end.
  void LoadScene(const char* name) {
    engine.LoadScene(name);
    engine.RunFrame(0.02f);
  }
  Engine engine;
};

// The unit is the integer quotient halved, and the orthographic size is that unit times height
// over width. For 1080 at 100 the quotient is 10, the unit 5 and the size 5 * 1080 / 1920 =
// 2.8125. For 150 at 100 the quotient drops to 1, giving 0.5 and 0.28125. With asMinimum, a start
// size of 5 already shows 5 * 1920 / 1080, about 8.9, to each side and stays, while a start of 1
// shows only about 1.8 and is raised.
TEST_F(CameraCanvasTest, TheFixedWidthUnitIsAWholeNumberOfUnitsHalved) {
  struct Case {
    int fixWidth, pixelToUnits;
    bool asMinimum;
    float start, unit, size;
  };
  // The expected sizes are worked out for this aspect ratio; another one would change each size
  // that the component writes.
  Screen::SetResolution(1920, 1080);
  const Case cases[] = {
      {1080, 100, false, 5.0f, 5.0f, 2.8125f},  // 10 whole units, not 10.8
      {150, 100, false, 5.0f, 0.5f, 0.28125f},
      {1080, 100, true, 5.0f, 5.0f, 5.0f},       // already wider: kept
      {1080, 100, true, 1.0f, 5.0f, 2.8125f},    // widened
      {0, 100, false, 5.0f, 0.0f, 5.0f},         // no width: untouched
      {1080, 0, false, 5.0f, 0.0f, 5.0f},        // no unit: untouched
  };
  for (const Case& c : cases) {
    GameObject* object = Dormant("Camera");
    auto* camera = object->AddComponent<Camera>();
    camera->orthographicSize = c.start;
    auto* fit = object->AddComponent<CameraFixWidth>();
    fit->fixWidth = c.fixWidth;
    fit->pixelToUnits = c.pixelToUnits;
    fit->asMinimum = c.asMinimum;
    object->SetActive(true);
    // The component picks up its camera in Start, so the sizes can be read only after a frame has
    // run.
    engine.RunFrame(0.02f);
    EXPECT_FLOAT_EQ(fit->fixedUnitSize, c.unit) << c.fixWidth << "/" << c.pixelToUnits;
    EXPECT_FLOAT_EQ(camera->orthographicSize, c.size) << c.fixWidth << "/" << c.pixelToUnits << " " << c.asMinimum;
    platform::engine::Object::Destroy(object);
  }
}

TEST_F(CameraCanvasTest, AdaptingWithoutAStartedCameraDoesNothing) {
  GameObject* object = GameObject::Create("Camera");
  auto* camera = object->AddComponent<Camera>();
  auto* fit = object->AddComponent<CameraFixWidth>();
  fit->AdaptOrthographicSize();  // Start has not run: no camera held yet
  EXPECT_FLOAT_EQ(camera->orthographicSize, 5.0f);
}

// Follows one marked camera through two scene changes and then has a scene bring its own. The
// marker takes its starting size from the camera as it wakes, which is why 3 is set while the
// object is still dormant.
TEST_F(CameraCanvasTest, TheSceneCameraSurvivesUntilTheNextScenesCameraReplacesIt) {
  LoadScene("First");
  GameObject* first = Dormant("Main Camera");
  auto* firstCamera = first->AddComponent<Camera>();
  firstCamera->orthographicSize = 3.0f;
  auto* marker = first->AddComponent<MainCamera>();
  // This is the place the camera is put back to on each scene change below, whatever position it
  // was given in between.
  marker->initPosition = {1, 2, -10};
  first->SetActive(true);
  EXPECT_EQ(MainCamera::sceneCamera(), firstCamera);
  EXPECT_FLOAT_EQ(marker->initSize(), 3.0f);
  EXPECT_TRUE(first->CompareTag(Camera::kMainCameraTag));
  EXPECT_TRUE(MainCamera::isDontDestroy());
  // Moved about, then returned at each scene change.
  first->transform().SetPosition({9, 9, 9});
  LoadScene("Second");
  ASSERT_EQ(MainCamera::sceneCamera(), firstCamera);
  EXPECT_EQ(first->transform().position(), (Vector3{1, 2, -10}));
  // A second move and load show that the return happens at each change and not just at the first.
  first->transform().SetPosition({5, 5, 5});
  LoadScene("First");
  EXPECT_EQ(first->transform().position(), (Vector3{1, 2, -10}));

  // A camera made while a scene loads replaces the kept one.
  engine.RegisterScene("WithCamera", [](platform::engine::Scene&) {
    // The camera is added before the marker, and the call goes back through gameObject() because
    // AddComponent returns the component rather than its object.
    GameObject::Create("Main Camera")->AddComponent<Camera>()->gameObject()->AddComponent<MainCamera>();
  });
  // A raw pointer would dangle once the object is destroyed, while this reference then reads as
  // null. The old and the new camera objects share a name, so it is this null that proves the
  // replacement.
  const platform::engine::ObjectRef<GameObject> kept(first);
  LoadScene("WithCamera");
  EXPECT_EQ(kept.Get(), nullptr);  // the kept camera's object is gone
  ASSERT_NE(MainCamera::sceneCamera(), nullptr);
  EXPECT_EQ(MainCamera::sceneCamera()->gameObject()->name(), "Main Camera");
  LoadScene("Second");  // the destroyed camera hears no scene change
}

// Priorities 2, -1 and 2 join in that order. Sorted ascending they give the second, the first,
// then the third: the tie between the two 2s is settled by who joined first, so the sort has to
// keep equal cameras in order.
TEST_F(CameraCanvasTest, OverlaysStackOnTheSceneCameraByPriorityEqualOnesInJoiningOrder) {
  GameObject* base = GameObject::Create("Main Camera");
  Camera* baseCamera = base->AddComponent<Camera>();
  base->AddComponent<MainCamera>();
  std::vector<Camera*> overlays;
  for (int priority : {2, -1, 2}) {
    GameObject* object = Dormant("Overlay" + std::to_string(overlays.size()));
    Camera* camera = object->AddComponent<Camera>();
    // The render type and the priority are both set before activation, because the controller
    // joins the stack as it wakes and the order is checked without running a frame.
    camera->renderType = CameraRenderType::Overlay;
    object->AddComponent<CameraStackController>()->priority = priority;
    object->SetActive(true);
    overlays.push_back(camera);
  }
  // Again: no camera joins twice.
  overlays[0]->gameObject()->AddComponent<CameraStackController>();
  std::vector<Camera*> stack;
  for (const auto& held : baseCamera->cameraStack) stack.push_back(held.Get());
  EXPECT_EQ(stack, (std::vector<Camera*>{overlays[1], overlays[0], overlays[2]}));
}

// The reverse order of joining: the overlay is awake before any base camera exists and has no
// controller of its own, so the base has to collect it when its own controller wakes.
TEST_F(CameraCanvasTest, ABaseCameraJoiningLateTakesTheOverlaysAlreadyThere) {
  GameObject* overlayObject = GameObject::Create("Overlay");
  Camera* overlay = overlayObject->AddComponent<Camera>();
  overlay->renderType = CameraRenderType::Overlay;
  GameObject* base = Dormant("Main Camera");
  Camera* baseCamera = base->AddComponent<Camera>();
  base->AddComponent<MainCamera>();
  base->AddComponent<CameraStackController>();
  base->SetActive(true);
  ASSERT_EQ(baseCamera->cameraStack.size(), 1u);
  EXPECT_EQ(baseCamera->cameraStack[0].Get(), overlay);
  // A camera without a controller counts priority 0.
  EXPECT_EQ(CameraStackController::SortCamera(overlay, baseCamera), 0);
}

// What a file authors is in place when its components wake: the overlays
// sort by their authored priorities, the survivor activates its authored
// objects and the custom layer registers at once.
TEST_F(CameraCanvasTest, AFilesAuthoredFieldsActWhenItsComponentsWake) {
  // The panel manager has to exist before the file is built, since the custom layer registers with
  // it during the build and no frame follows to give it another chance.
  GameObject* root = GameObject::Create(VT::UIHelper::kRootCanvasName);
  root->AddComponent<gui::RectTransform>();
  root->AddComponent<UIPanelManager>();
  // "High" is written before "Low", so the order checked below can come only from the priorities,
  // not from the order in the file. "Hidden" starts inactive, so finding it active shows that the
  // survivor reached it.
  platform::engine::SceneFile::Parse("Stage.scene", R"({"objects": [
    {"name": "Main Camera", "components": ["Camera", "MainCamera"]},
    {"name": "Cameras", "children": [
      {"name": "High", "components": [{"$type": "Camera", "renderType": "Overlay"},
                                      {"$type": "CameraStackController", "priority": 2}]},
      {"name": "Low", "components": [{"$type": "Camera", "renderType": "Overlay"},
                                     {"$type": "CameraStackController", "priority": -1}]}]},
    {"name": "Keeper", "components": [{"$type": "DontDestroyUnique", "Actives": ["Hidden"]}],
     "children": [{"name": "Hidden", "active": false}]},
    {"name": "Layer", "components": [{"$type": "CustomLayer", "LayerName": "Top", "layerObj": ""}]}]})")
      .Build();
  Camera* base = GameObject::Find("Main Camera")->GetComponent<Camera>();
  std::vector<std::string> stack;
  for (const auto& held : base->cameraStack) stack.push_back(held.Get()->name());
  EXPECT_EQ(stack, (std::vector<std::string>{"Low", "High"}));
  EXPECT_TRUE(GameObject::Find("Keeper")->transform().Find("Hidden")->gameObject()->activeSelf());
  // The count is asserted first so that the lookup on the next line reads an entry known to be
  // there.
  ASSERT_EQ(UIPanelManager::layersNode.count("Top"), 1u);
  EXPECT_EQ(UIPanelManager::layersNode["Top"].Get()->name(), "Layer");
}

// A canvas of 200 x 200 images seen by a camera 100 in front, or an overlay.
class RaycasterTest : public CameraCanvasTest {
 protected:
  // Each call makes a new canvas and overwrites the members without destroying what they pointed
  // to, so a test that calls it in a loop must destroy the old root and camera itself. Without a
  // camera, the canvas keeps its default render mode and the camera member is left untouched.
  void MakeCanvas(bool withCamera) {
    if (withCamera) {
      GameObject* cameraObject = GameObject::Create("UICamera");
      cameraObject->transform().localPosition = {0, 0, -100};
      camera = cameraObject->AddComponent<Camera>();
    }
    root = GameObject::Create("Canvas");
    root->AddComponent<gui::RectTransform>();
    canvas = root->AddComponent<gui::Canvas>();
    if (withCamera) {
      canvas->renderMode = gui::RenderMode::ScreenSpaceCamera;
      canvas->worldCamera = camera;
    }
    raycaster = root->AddComponent<UIGraphicRaycaster>();
  }
  // Images are siblings under the root and later ones are drawn over earlier ones, so the order of
  // the calls decides which is in front. The position is an offset from the middle of the canvas.
  gui::Image* AddImage(const std::string& name, Vector2 position) {
    GameObject* object = GameObject::Create(name);
    object->SetParent(root);
    auto* rect = object->AddComponent<gui::RectTransform>();
    rect->SetSizeDelta({200, 200});
    rect->SetAnchoredPosition(position);
    object->AddComponent<gui::CanvasRenderer>();
    return object->AddComponent<gui::Image>();
  }
  // Rebuilds the canvases and runs a frame before casting, because a graphic that has changed
  // since its last rebuild has no depth and cannot be hit. Tests about that very state must call
  // Raycast directly. The results stay in the member for checks beyond the names.
  std::vector<std::string> Hits(Vector2 screen) {
    gui::Canvas::ForceUpdateCanvases();
    engine.RunFrame(0.02f);
    gui::PointerEventData data;
    data.position = screen;
    results.clear();
    raycaster->Raycast(data, results);
    std::vector<std::string> names;
    for (const auto& hit : results) names.push_back(hit.gameObject->name());
    return names;
  }
  Camera* camera = nullptr;
  GameObject* root = nullptr;
  gui::Canvas* canvas = nullptr;
  UIGraphicRaycaster* raycaster = nullptr;
  std::vector<gui::RaycastResult> results;
};

TEST_F(RaycasterTest, OnlyTheFrontMostGraphicIsReportedAndWhatCannotBeHitIsSkipped) {
  struct Case {
    const char* what;
    void (*change)(gui::Image& front);
    std::vector<std::string> hits;
  };
  // With the front image at 20 it spans -80 to 120 around the middle, so both images lie under the
  // point until a case changes the front one. Moved to 600 it spans 500 to 700, and the point
  // falls through to the back one.
  const Case cases[] = {
      {"the front one", [](gui::Image&) {}, {"Front"}},
      {"not a raycast target", [](gui::Image& g) { g.raycastTarget = false; }, {"Back"}},
      {"culled", [](gui::Image& g) { g.canvasRenderer()->cull = true; }, {"Back"}},
      {"moved away", [](gui::Image& g) { g.rectTransform()->SetAnchoredPosition({600, 0}); }, {"Back"}},
      {"disabled", [](gui::Image& g) { g.SetEnabled(false); }, {"Back"}},
      // The front-most is chosen first: facing away, it takes the result with it.
      {"reversed", [](gui::Image& g) { g.transform().localRotation = platform::engine::Quaternion::Euler(0, 180, 0); },
       {}},
  };
  for (bool withCamera : {true, false}) {
    for (const Case& c : cases) {
      MakeCanvas(withCamera);
      AddImage("Back", {0, 0});
      gui::Image* front = AddImage("Front", {20, 0});
      c.change(*front);
      EXPECT_EQ(Hits({960, 540}), c.hits) << c.what << (withCamera ? " with camera" : " overlay");
      // Destroy takes effect with the frame below, so the old canvas is gone before the next case
      // builds its own.
      platform::engine::Object::Destroy(root);
      if (camera) platform::engine::Object::Destroy(camera->gameObject());
      // An overlay round makes no camera, so a stale pointer left here would be destroyed a second
      // time.
      camera = nullptr;
      engine.RunFrame(0.02f);
    }
  }
}

// The steps build on one another within a canvas, so their order matters; each one changes the
// rectangle by a different route, and the raycaster must notice without being told.
TEST_F(RaycasterTest, WhatItKeepsOfEachRectFollowsTheRectBetweenRaycasts) {
  struct Step {
    const char* what;
    void (*change)(gui::RectTransform& holder, gui::RectTransform& front);
    const char* hit;
  };
  // Worked along x from the middle: the parent at 600 puts the 200 wide front image at 500 to 700,
  // off the point. At 1400 wide it spans -100 to 1300 and covers it again, and back at 200 it does
  // not. A local x of -600 then cancels the parent's 600 and centres it on the point.
  const Step steps[] = {
      {"as made", [](gui::RectTransform&, gui::RectTransform&) {}, "Front"},
      {"its parent moved away", [](gui::RectTransform& h, gui::RectTransform&) { h.SetAnchoredPosition({600, 0}); },
       "Back"},
      {"grown back under the point", [](gui::RectTransform&, gui::RectTransform& f) { f.SetSizeDelta({1400, 200}); },
       "Front"},
      {"shrunk again", [](gui::RectTransform&, gui::RectTransform& f) { f.SetSizeDelta({200, 200}); }, "Back"},
      {"its pose written back under the point",
       [](gui::RectTransform&, gui::RectTransform& f) { f.transform().localPosition.x = -600; }, "Front"},
  };
  for (bool withCamera : {true, false}) {
    MakeCanvas(withCamera);
    AddImage("Back", {0, 0});
    GameObject* holder = GameObject::Create("Holder");
    holder->SetParent(root);
    auto* holderRect = holder->AddComponent<gui::RectTransform>();
    gui::Image* front = AddImage("Front", {0, 0});
    // AddImage parents to the root, so the image is moved under the holder afterwards. The holder
    // was created after "Back", which keeps the image in front.
    front->gameObject()->SetParent(holder);
    for (const Step& step : steps) {
      step.change(*holderRect, *front->rectTransform());
      EXPECT_EQ(Hits({960, 540}), (std::vector<std::string>{step.hit}))
          << step.what << (withCamera ? " with camera" : " overlay");
    }
    platform::engine::Object::Destroy(root);
    if (camera) platform::engine::Object::Destroy(camera->gameObject());
    camera = nullptr;
    engine.RunFrame(0.02f);
  }
}

TEST_F(RaycasterTest, TheResultCarriesTheRaycastFields) {
  MakeCanvas(true);
  canvas->sortingOrder = 7;
  AddImage("Only", {0, 0});
  // Asserted rather than expected, because the next line indexes the results.
  ASSERT_EQ(Hits({960, 540}), (std::vector<std::string>{"Only"}));
  const gui::RaycastResult& hit = results[0];
  EXPECT_EQ(hit.module, raycaster);
  // The camera stands 100 from the canvas, so 99.7 puts the start of the ray 0.3 in front of the
  // camera.
  EXPECT_NEAR(hit.distance, 99.7f, 1e-4f);  // along the ray from the near plane
  EXPECT_EQ(hit.screenPosition, (Vector2{960, 540}));
  EXPECT_EQ(hit.index, 0);
  EXPECT_EQ(hit.depth, 0);
  EXPECT_EQ(hit.sortingOrder, 7);
  EXPECT_EQ(hit.worldPosition, Vector3{});
  EXPECT_EQ(raycaster->eventCamera(), camera);
}

TEST_F(RaycasterTest, BeyondTheFarPlaneOrOutsideTheViewNothingIsHit) {
  MakeCanvas(true);
  AddImage("Far", {0, 0});
  // The canvas is 100 away, so a far plane at 50 ends the view before reaching it.
  camera->farClipPlane = 50.0f;
  EXPECT_TRUE(Hits({960, 540}).empty());
  camera->farClipPlane = 1000.0f;
  EXPECT_TRUE(Hits({-5, 540}).empty());
  EXPECT_TRUE(Hits({960, 2000}).empty());
  // The same point hits again once the far plane is restored, so the empty results above came from
  // the limits and not from an image that could never be hit.
  EXPECT_EQ(Hits({960, 540}).size(), 1u);
}

TEST_F(RaycasterTest, AGraphicChangedThisFrameIsNotHitUntilItIsRebuilt) {
  MakeCanvas(false);
  AddImage("Back", {0, 0});
  gui::Image* front = AddImage("Front", {0, 0});
  EXPECT_EQ(Hits({960, 540}), (std::vector<std::string>{"Front"}));
  front->SetColor({1, 0, 0, 1});  // dirty: depth -1 until the canvas rebuilds it
  EXPECT_EQ(front->depth(), -1);
  // Raycasts directly, since Hits would rebuild the canvas first and give the front image its
  // depth back.
  gui::PointerEventData data;
  data.position = {960, 540};
  results.clear();
  raycaster->Raycast(data, results);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].gameObject->name(), "Back");
}

// Twenty images are stacked on one spot, and the ten in front are destroyed. They still exist
// until the frame ends, yet the first raycast must already pass over them to Image9; the second
// runs after they are freed and must not touch anything remembered from them.
TEST_F(RaycasterTest, GraphicsDestroyedInTheSameFrameAreNotReached) {
  MakeCanvas(true);
  for (int i = 0; i < 20; ++i) AddImage("Image" + std::to_string(i), {0, 0});
  EXPECT_EQ(Hits({960, 540}), (std::vector<std::string>{"Image19"}));
  for (int i = 10; i < 20; ++i) platform::engine::Object::Destroy(root->transform().Find("Image" + std::to_string(i))->gameObject());
  gui::PointerEventData data;
  data.position = {960, 540};
  results.clear();
  raycaster->Raycast(data, results);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].gameObject->name(), "Image9");
  engine.RunFrame(0.02f);
  results.clear();
  raycaster->Raycast(data, results);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].gameObject->name(), "Image9");
}

TEST_F(CameraCanvasTest, TheCanvasCameraComesFromItsInitializer) {
  GameObject* root = GameObject::Create(VT::UIHelper::kRootCanvasName);
  root->AddComponent<gui::RectTransform>();
  // The canvas is given no camera here, so the one it holds after the frame can come only from the
  // initializer.
  auto* canvas = root->AddComponent<gui::Canvas>();
  GameObject* cameraObject = GameObject::Create("UICamera");
  Camera* camera = cameraObject->AddComponent<Camera>();
  cameraObject->AddComponent<InitCanvasCamera>();
  engine.RunFrame(0.02f);
  EXPECT_EQ(canvas->worldCamera.Get(), camera);
}

TEST_F(CameraCanvasTest, ACustomLayerRegistersOnlyWithANameAndAnObject) {
  GameObject* root = GameObject::Create(VT::UIHelper::kRootCanvasName);
  root->AddComponent<gui::RectTransform>();
  root->AddComponent<UIPanelManager>();
  for (const char* name : {"", "Top", "Top"}) {
    GameObject* object = Dormant(std::string("Layer") + name);
    object->SetParent(root);
    auto* layer = object->AddComponent<CustomLayer>();
    layer->LayerName = name;
    // The layer stands for its own object. Name and object are both filled in while it is dormant,
    // because registration happens as it wakes.
    layer->layerObj = object;
    object->SetActive(true);
    engine.RunFrame(0.02f);  // the second "Top" is refused and logged
  }
  EXPECT_EQ(UIPanelManager::layersNode.count(""), 0u);
  ASSERT_EQ(UIPanelManager::layersNode.count("Top"), 1u);
  EXPECT_EQ(UIPanelManager::layersNode["Top"].Get()->name(), "LayerTop");
}

// "Keeper" finds its name taken by the object made first, so it must not activate its target and
// is gone after the load. "Unique" has no rival, so it activates its target and outlives the scene
// change.
TEST_F(CameraCanvasTest, OnlyTheFirstObjectOfANameSurvivesAndActivates) {
  GameObject* existing = GameObject::Create("Keeper");
  (void)existing;
  struct Case {
    const char* name;
    bool kept;
  };
  // The "Keeper" case comes first, while the object made above is still there and no scene has
  // been loaded.
  for (const Case& c : {Case{"Keeper", false}, Case{"Unique", true}}) {
    GameObject* target = GameObject::Create(std::string("Target") + c.name);
    target->SetActive(false);
    GameObject* object = Dormant(c.name);
    object->AddComponent<DontDestroyUnique>()->Actives.emplace_back(target);
    object->SetActive(true);
    // The losing object can still be read here; its removal is checked only after the load,
    // through the reference.
    EXPECT_EQ(object->name(), c.name);
    EXPECT_EQ(target->activeSelf(), c.kept) << c.name;
    const platform::engine::ObjectRef<GameObject> held(object);
    LoadScene("First");
    EXPECT_EQ(held.Get() != nullptr, c.kept) << c.name;
  }
}

TEST_F(CameraCanvasTest, VersionColourAndScrollingText) {
  GameObject* label = Dormant("Version");
  label->AddComponent<gui::RectTransform>();
  auto* text = label->AddComponent<gui::Text>();
  label->AddComponent<VersionText>();
  // The version is written as the component wakes, so the label must already carry its text, and
  // no frame is needed before the check.
  label->SetActive(true);
  EXPECT_EQ(text->text(), "v" + platform::engine::Application::version());

  GameObject* tinted = GameObject::Create("Tinted");
  tinted->AddComponent<gui::RectTransform>();
  auto* renderer = tinted->AddComponent<gui::CanvasRenderer>();
  tinted->AddComponent<gui::Image>();
  auto* colour = tinted->AddComponent<ColorUpdate>();
  colour->m_Color = {0.5f, 0.25f, 1, 1};
  engine.RunFrame(0.02f);
  EXPECT_EQ(renderer->GetColor(), (platform::engine::Color{0.5f, 0.25f, 1, 1}));
  // A second value shows that the colour is copied to the renderer on later frames too, not just
  // once at the start.
  colour->m_Color = {0, 0, 0, 1};  // an animation drives it
  engine.RunFrame(0.02f);
  EXPECT_EQ(renderer->GetColor(), (platform::engine::Color{0, 0, 0, 1}));
}

// The box is 100 tall, so the limit is 90. At 95 the text is over it and scrolls, placed at 2.5,
// half of the 5 left in the box. At exactly 90 it is not over the limit, so scrolling is off and
// it stays at 0.
TEST_F(CameraCanvasTest, ATextTallerThanItsParentLessTenScrolls) {
  for (const auto& [height, scrolls, y] : {std::tuple{95.0f, true, 2.5f}, std::tuple{90.0f, false, 0.0f}}) {
    GameObject* parent = GameObject::Create("Box");
    parent->AddComponent<gui::RectTransform>()->SetSizeDelta({300, 100});
    auto* scroll = parent->AddComponent<gui::ScrollRect>();
    // Starts in the opposite state to the expected one, so the check passes only if the component
    // really switched it.
    scroll->SetEnabled(!scrolls);
    GameObject* object = Dormant("Text");
    object->SetParent(parent);
    auto* rect = object->AddComponent<gui::RectTransform>();
    rect->SetSizeDelta({300, height});
    object->AddComponent<gui::Text>()->SetText("long text");
    object->AddComponent<AutoVerticalCenterWithParent>();
    object->SetActive(true);
    engine.RunFrame(0.02f);  // the text is seen
    engine.RunFrame(0.02f);  // then measured
    EXPECT_EQ(scroll->enabled(), scrolls) << height;
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, y) << height;
    platform::engine::Object::Destroy(parent);
  }
}

}  // namespace
}  // namespace ui
