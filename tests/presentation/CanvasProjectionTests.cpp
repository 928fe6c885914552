// The kept canvas projection against the UI helper's one-off conversion: the
// same bits for every camera and canvas, and nothing stale once either moves.
#include "presentation/CanvasProjection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "ui/UIHelper.h"

namespace view {
namespace {

using platform::engine::Camera;
using platform::engine::GameObject;
using platform::engine::Quaternion;
using platform::engine::Vector3;
using platform::gui::RectTransform;

// Compares bits and not values: 0 and -0 count as different here, and a NaN matches a NaN of the
// same bits, which == would refuse. The points past the float range below rely on both.
bool SameBits(Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; }

// An orthographic or perspective camera at z -10 facing a canvas at the origin. The canvas is 1920
// by 1080 scaled by 0.01, so it covers 19.2 by 10.8 world units, and the grid of test points falls
// well inside it in x and y.
class CanvasProjectionTest : public ::testing::Test {
 protected:
  CanvasProjectionTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    platform::engine::Screen::SetResolution(1920, 1080);
    GameObject* eye = GameObject::Create("Camera");
    eye->transform().localPosition = {0, 0, -10};
    camera = eye->AddComponent<Camera>();
    GameObject* board = GameObject::Create("Canvas");
    canvas = board->AddComponent<RectTransform>();
    canvas->SetSizeDelta({1920, 1080});
    board->transform().localScale = {0.01f, 0.01f, 1.0f};
  }
  // The resolution is static and outlives the fixture, so a test that resizes the screen would
  // otherwise change the starting point of the next one.
  ~CanvasProjectionTest() override { platform::engine::Screen::SetResolution(1920, 1080); }

  // Every point of a spread, behind the camera and off screen included,
  // through a projection kept across all of them and through the helper.
  void ExpectSameAsHelper(const std::string& what) {
    // One projection serves the whole spread, and Take is called again before each point. A value
    // kept wrongly from an earlier point would therefore show as a difference further on, which a
    // fresh projection per point could not reveal.
    CanvasProjection projection;
    for (float x = -7.5f; x <= 7.5f; x += 2.5f) {
      for (float y = -4.0f; y <= 4.0f; y += 1.6f) {
        for (float z : {-12.0f, -3.0f, 0.0f, 0.37f, 6.0f}) {
          const Vector3 world(x, y, z);
          ASSERT_TRUE(projection.Take(canvas, camera));
          const Vector3 kept = projection.ToCanvas(world);
          const Vector3 once = VT::UIHelper::WorldToUICanvasPosition(canvas, camera, world);
          // A failed ASSERT leaves only this function, not the test that called it: the calling
          // loop goes on to its next case, so each broken case reports its first bad point under
          // its own name.
          ASSERT_TRUE(SameBits(kept, once)) << what << " at " << x << " " << y << " " << z << ": " << kept.x << " "
                                            << kept.y << " against " << once.x << " " << once.y;
        }
      }
    }
    // Points where a step meets a zero, a signed zero, the camera's own
    // coordinates or values past the float range.
    const float inf = std::numeric_limits<float>::infinity();
    // As the comparison is by bits, both sides have to end in the same NaN, not merely in some
    // NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Read in world space, so the points level with the camera are right under a moved parent too.
    const Vector3 eye = camera->transform().position();
    // 1e-40 lies below the smallest normal float, and doubling 3e38 already overflows to infinity,
    // so sums done in another order or grouping than the helper's can give other bits here.
    for (float a : {0.0f, -0.0f, 1e-40f, -1e-40f, 1e-30f, 3e38f, -3e38f, inf, -inf, nan, eye.x, eye.y, 0.37f}) {
      for (const Vector3 world : {Vector3(a, 1.0f, 0.0f), Vector3(1.0f, a, 0.0f), Vector3(a, a, 0.5f), Vector3(2.0f, -1.0f, a),
                                  Vector3(eye.x, a, eye.z), Vector3(a, eye.y, 0.0f)}) {
        ASSERT_TRUE(projection.Take(canvas, camera));
        const Vector3 kept = projection.ToCanvas(world);
        const Vector3 once = VT::UIHelper::WorldToUICanvasPosition(canvas, camera, world);
        ASSERT_TRUE(SameBits(kept, once)) << what << " at " << world.x << " " << world.y << " " << world.z << ": "
                                          << kept.x << " " << kept.y << " against " << once.x << " " << once.y;
      }
    }
  }

  platform::engine::Engine engine;
  Camera* camera = nullptr;
  RectTransform* canvas = nullptr;
};

// Each case changes the shared camera or canvas, and the whole spread of points is then compared.
// The first case changes nothing and so covers the starting pose that the loop sets.
TEST_F(CanvasProjectionTest, GivesTheHelpersBitsForEveryCameraAndCanvas) {
  struct Case {
    std::string name;
    std::function<void(Camera&, RectTransform&)> set;
  };
  const std::vector<Case> cases = {
      {"orthographic", [](Camera&, RectTransform&) {}},
      {"perspective",
       [](Camera& c, RectTransform&) {
         c.orthographic = false;
         c.fieldOfView = 50.0f;
       }},
      {"turned orthographic",
       [](Camera& c, RectTransform&) { c.transform().localRotation = Quaternion::Euler(12.0f, -20.0f, 3.0f); }},
      {"turned perspective",
       [](Camera& c, RectTransform&) {
         c.orthographic = false;
         c.transform().localRotation = Quaternion::Euler(-8.0f, 15.0f, 0.0f);
       }},
      {"camera under a scaled, moved parent",
       [](Camera& c, RectTransform&) {
         GameObject* rig = GameObject::Create("Rig");
         rig->transform().localPosition = {1.5f, -0.25f, 2.0f};
         rig->transform().localScale = {2.0f, 0.5f, 1.0f};
         rig->transform().localRotation = Quaternion::Euler(0.0f, 10.0f, 0.0f);
         // Passing false keeps the camera's local pose, so the rig's move, turn and uneven scale
         // all carry over into its world pose.
         c.transform().SetParent(&rig->transform(), false);
       }},
      {"turned, offset canvas",
       [](Camera&, RectTransform& r) {
         r.transform().localPosition = {0.3f, -1.1f, 4.0f};
         r.transform().localRotation = Quaternion::Euler(25.0f, -30.0f, 5.0f);
       }},
      {"canvas seen edge on",
       [](Camera&, RectTransform& r) { r.transform().localRotation = Quaternion::Euler(0.0f, 90.0f, 0.0f); }},
      {"moved orthographic over a mirrored, moved canvas",
       [](Camera& c, RectTransform& r) {
         c.transform().localPosition = {0.37f, -1.2f, -10.0f};
         r.transform().localPosition = {-0.6f, 0.25f, 1.5f};
         // The negative x scale mirrors the canvas, so canvas x runs against world x.
         r.transform().localScale = {-0.02f, 0.0125f, 1.0f};
       }},
      {"orthographic with the near plane at the camera",
       [](Camera& c, RectTransform&) {
         c.transform().localPosition = {0.5f, 0.5f, -3.0f};
         // With no near distance the rays start at the camera's own depth, -3. That is also one of
         // the depths in the spread, so some points lie exactly in the plane the rays start from.
         c.nearClipPlane = 0.0f;
       }},
      {"orthographic, canvas behind the camera",
       [](Camera&, RectTransform& r) { r.transform().localPosition = {0.0f, 0.0f, -20.0f}; }},
      {"orthographic at the canvas's depth, canvas flat in x",
       [](Camera& c, RectTransform& r) {
         // The near plane of 0.3 puts the start of the rays at -0.3 + 0.3, about the canvas's own
         // depth of 0, so there is next to no way left to travel. The x scale of zero below also
         // leaves the canvas without an inverse along x.
         c.transform().localPosition = {0.0f, 0.0f, -0.3f};
         r.transform().localScale = {0.0f, 0.01f, 1.0f};
       }},
      {"a render texture's pixels, small near plane",
       [](Camera& c, RectTransform&) {
         // 640 by 360 has the same 16:9 shape as the screen, so this case changes the number of
         // pixels and not the aspect.
         c.targetTexture = std::make_shared<platform::engine::RenderTexture>(640, 360);
         c.orthographicSize = 3.25f;
         c.nearClipPlane = 0.01f;
       }},
  };
  for (const Case& c : cases) {
    // Puts back what an earlier case may have set, the parent and the render texture included, so
    // that a case differs from the start only by its own lambda. A new case that sets some other
    // property needs that property reset here as well.
    camera->transform().SetParent(nullptr, false);
    camera->transform().localPosition = {0, 0, -10};
    camera->transform().localRotation = Quaternion();
    camera->orthographic = true;
    camera->orthographicSize = 5.0f;
    camera->fieldOfView = 60.0f;
    camera->nearClipPlane = 0.3f;
    camera->targetTexture = nullptr;
    canvas->transform().localPosition = {};
    canvas->transform().localRotation = Quaternion();
    canvas->transform().localScale = {0.01f, 0.01f, 1.0f};
    c.set(*camera, *canvas);
    ExpectSameAsHelper(c.name);
  }
}

// One projection is kept through a run of changes and has to agree with the helper after each. The
// changes write plain fields or the static screen size, so no call tells the projection about
// them: Take has to notice.
TEST_F(CanvasProjectionTest, FollowsEachChangeOfCameraCanvasOrScreen) {
  CanvasProjection projection;
  const Vector3 world(1.25f, -0.75f, 0.0f);
  struct Change {
    std::string name;
    std::function<void()> apply;
    // A near plane moves where the rays start along their own line: the
    // point they meet stays, near enough to come out the same bits.
    bool moves = true;
  };
  // The changes add up and are applied in this order, which matters: the zoom comes while the
  // camera is still orthographic, and the field of view only after it has become perspective.
  // Swapped, either could leave the point where it was and fail the check that it moved.
  const std::vector<Change> changes = {
      {"camera moved", [&] { camera->transform().localPosition.x += 0.5f; }},
      {"camera turned", [&] { camera->transform().localRotation = Quaternion::Euler(0.0f, 0.0f, 30.0f); }},
      {"camera zoomed", [&] { camera->orthographicSize = 2.5f; }},
      {"camera made perspective", [&] { camera->orthographic = false; }},
      {"field of view", [&] { camera->fieldOfView = 35.0f; }},
      {"near plane", [&] { camera->nearClipPlane = 1.0f; }, false},
      {"screen resized", [&] { platform::engine::Screen::SetResolution(1280, 1024); }},
      {"canvas moved", [&] { canvas->transform().localPosition.y += 2.0f; }},
      {"canvas scaled", [&] { canvas->transform().localScale = {0.02f, 0.01f, 1.0f}; }},
      {"canvas turned", [&] { canvas->transform().localRotation = Quaternion::Euler(0.0f, 40.0f, 0.0f); }},
  };
  ASSERT_TRUE(projection.Take(canvas, camera));
  Vector3 before = projection.ToCanvas(world);
  for (const Change& change : changes) {
    change.apply();
    ASSERT_TRUE(projection.Take(canvas, camera));
    const Vector3 now = projection.ToCanvas(world);
    // Without this check a change that has no effect on the point would pass the comparison with
    // the helper even if the projection were stale.
    if (change.moves) {
      EXPECT_FALSE(SameBits(now, before)) << change.name;
    }
    EXPECT_TRUE(SameBits(now, VT::UIHelper::WorldToUICanvasPosition(canvas, camera, world))) << change.name;
    // The next change is measured against this result, not against the start.
    before = now;
  }
  // Without a camera or canvas every point is zero, as the helper gives.
  EXPECT_FALSE(projection.Take(nullptr, camera));
  // Take succeeded just before, so this also shows that a failed Take leaves nothing of the
  // earlier projection in use.
  EXPECT_TRUE(SameBits(projection.ToCanvas(world), Vector3()));
  // The camera pointer itself is not null after this, so Take has to recognise a destroyed camera
  // by more than a null check.
  platform::engine::Object::Destroy(camera->gameObject());
  EXPECT_FALSE(projection.Take(canvas, camera));
  EXPECT_TRUE(SameBits(projection.ToCanvas(world), Vector3()));
}

}  // namespace
}  // namespace view
