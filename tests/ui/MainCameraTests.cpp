/*
 * Checks the lookup of the marked scene camera over its object's life, and the sizing of an
 * orthographic camera from a width in pixels. Both tests put the component beside a Camera on one
 * object in a fresh engine, then read the Camera or the static lookup. The screen resolution is
 * global, so the fixture puts it back afterwards.
 */
#include "ui/MainCamera.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

using platform::engine::Camera;
using platform::engine::GameObject;
using platform::engine::Screen;

class MainCameraTest : public ::testing::Test {
 protected:
  MainCameraTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {}
  ~MainCameraTest() override { Screen::SetResolution(1920, 1080); }
  platform::engine::Engine engine;
};

TEST_F(MainCameraTest, TheSceneCameraIsTheMarkedCameraWhileItLives) {
  EXPECT_EQ(ui::MainCamera::sceneCamera(), nullptr);
  GameObject* object = GameObject::Create("Main Camera");
  Camera* camera = object->AddComponent<Camera>();
  object->AddComponent<ui::MainCamera>();
  EXPECT_EQ(ui::MainCamera::sceneCamera(), camera);
  platform::engine::Object::Destroy(object);
  // Destruction is only requested above; the lookup is asked again once a frame has run.
  engine.RunFrame(0.02f);
  EXPECT_EQ(ui::MainCamera::sceneCamera(), nullptr);
}

TEST_F(MainCameraTest, FixedWidthSizesByTheAspectAndAsMinimumOnlyEnlarges) {
  GameObject* object = GameObject::Create("Main Camera");
  Camera* camera = object->AddComponent<Camera>();
  auto* adapter = object->AddComponent<ui::CameraFixWidth>();
  Screen::SetResolution(2000, 1000);
  struct Case {
    float fixedWidth, pixelToUnit, start;
    bool asMinimum;
    float size;
  };
  // 1920 / 100 is 19.2 units across; 2000 x 1000 has aspect 2, so the view is 9.6 units high, and
  // the orthographic size is half of that, 4.8.
  const Case cases[] = {
      {1920, 100, 5, false, 4.8f},  // 19.2 units wide at aspect 2
      {1920, 100, 5, true, 5.0f},   // would shrink: kept
      {1920, 100, 3, true, 4.8f},   // enlarges
      {0, 100, 5, false, 5.0f},     // no width: nothing
      {1920, 0, 5, false, 5.0f},    // no unit: nothing
  };
  for (const Case& c : cases) {
    // Set anew for each case, because the adapter writes this field and, with asMinimum, its
    // result depends on the old value.
    camera->orthographicSize = c.start;
    adapter->fixedWidth = c.fixedWidth;
    adapter->pixelToUnit = c.pixelToUnit;
    adapter->asMinimum = c.asMinimum;
    adapter->AdaptOrthographicSize();
    EXPECT_FLOAT_EQ(camera->orthographicSize, c.size) << c.fixedWidth << " " << c.pixelToUnit << " " << c.asMinimum;
  }
}

}  // namespace
