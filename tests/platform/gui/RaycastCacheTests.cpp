// The graphics a raycaster keeps between calls follow every change of the
// tree: a graphic added, hidden, disabled, moved to another parent or
// destroyed is seen by the next raycast as if nothing had been kept; and the
// rect bounds it keeps to turn points away follow every change of placement.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "platform/engine/Tween.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/Graphic.h"

namespace platform::gui {
namespace {

// A canvas with a raycaster holds overlapping images at the screen centre, and Hits lists the
// names found there, topmost first. Tests change the tree between calls and compare the lists, so
// anything stale the raycaster kept would show up. A second, parameterized fixture does the same
// for placement, checking the raycaster against each image's own hit test at many points. The last
// test uses the same images as targets for tweens.
class RaycastCacheTest : public GuiTest {
 protected:
  RaycastCacheTest() {
    root = MakeRect("Canvas", nullptr, {1920, 1080})->gameObject();
    root->AddComponent<Canvas>();
    root->AddComponent<GraphicRaycaster>();
    // This root has no canvas or raycaster, so an image moved under it must drop out of the hits.
    other = MakeRect("Other", nullptr, {1920, 1080})->gameObject();
    system = engine::GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  }
  Image* Add(const std::string& name) {
    RectTransform* rect = MakeRect(name, root, {200, 200});
    return rect->gameObject()->AddComponent<Image>();
  }
  std::vector<std::string> Hits() {
    PointerEventData data;
    data.position = {960, 540};
    // The results vector is a member reused by each call, so a list that gets shorter also shows
    // that old hits are not left in it.
    system->RaycastAll(data, results);
    std::vector<std::string> names;
    for (const auto& hit : results) names.push_back(hit.gameObject->name());
    return names;
  }
  engine::GameObject* root = nullptr;
  engine::GameObject* other = nullptr;
  EventSystem* system = nullptr;
  std::vector<RaycastResult> results;
};

TEST_F(RaycastCacheTest, EachChangeOfTheTreeIsSeenByTheNextRaycast) {
  Image* a = Add("A");
  Image* b = Add("B");
  // Later siblings are drawn on top, so the last one added is hit first.
  EXPECT_EQ(Hits(), (std::vector<std::string>{"B", "A"}));
  Image* c = Add("C");
  EXPECT_EQ(Hits(), (std::vector<std::string>{"C", "B", "A"}));
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Hits(), (std::vector<std::string>{"C", "A"}));
  b->gameObject()->SetActive(true);
  c->SetEnabled(false);
  EXPECT_EQ(Hits(), (std::vector<std::string>{"B", "A"}));
  c->SetEnabled(true);
  // Only the order changes here, not the set of graphics: A moves from the bottom to the top.
  a->transform().SetAsLastSibling();
  EXPECT_EQ(Hits(), (std::vector<std::string>{"A", "C", "B"}));
  a->gameObject()->SetParent(other);
  EXPECT_EQ(Hits(), (std::vector<std::string>{"C", "B"}));
  // The destroyed image is gone for the very next raycast, before a frame has run; the frame after
  // it finishes the destruction and must change nothing.
  engine::Object::Destroy(c->gameObject());
  EXPECT_EQ(Hits(), (std::vector<std::string>{"B"}));
  engine.RunFrame(0.02f);
  EXPECT_EQ(Hits(), (std::vector<std::string>{"B"}));
  b->raycastTarget = false;  // read on every call, not kept
  EXPECT_TRUE(Hits().empty());
}

// After each change, every probe point (on and just beside the rects' edges
// too) hits exactly the graphics whose own test takes it: what the raycaster
// kept of a rect's placement never hides a hit, whatever moved.
struct PlacementChange {
  const char* what;
  std::function<void(RectTransform& list, RectTransform& a, RectTransform& b)> apply;
};

// The parameter chooses between an overlay canvas (false) and one placed in front of a perspective
// camera (true), where a point on screen maps to a rect in a different way.
class KeptBoundsTest : public GuiTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KeptBoundsTest, FollowEveryChangeOfPlacement) {
  const bool throughCamera = GetParam();
  engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
  cameraObject->transform().localPosition = {0, 0, -10};
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographic = false;
  RectTransform* canvasRect = MakeRect("Canvas", nullptr, {1920, 1080});
  auto* canvas = canvasRect->gameObject()->AddComponent<Canvas>();
  if (throughCamera) {
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = camera;
    canvas->planeDistance = 20;
    // Called by hand because this test runs no frame that could place the canvas in front of the
    // camera.
    canvas->UpdateRootPlacement();
  }
  auto* raycaster = canvasRect->gameObject()->AddComponent<GraphicRaycaster>();
  RectTransform* list = MakeRect("List", canvasRect->gameObject(), {600, 400});
  RectTransform* a = MakeRect("A", list->gameObject(), {200, 100});
  RectTransform* b = MakeRect("B", list->gameObject(), {100, 100});
  a->SetAnchoredPosition({-100, 0});
  b->SetAnchoredPosition({150, 50});
  // B's own child, reaching out of B, comes right after the list's rects:
  // a walk over the list's rects ends where the parent changes.
  RectTransform* inner = MakeRect("Inner", b->gameObject(), {60, 40});
  inner->SetAnchoredPosition({70, -20});
  Image* images[] = {list->gameObject()->AddComponent<Image>(), a->gameObject()->AddComponent<Image>(),
                     b->gameObject()->AddComponent<Image>(), inner->gameObject()->AddComponent<Image>()};
  // Has no image, so it is never hit itself; it only serves as the new parent in the last change.
  RectTransform* elsewhere = MakeRect("Elsewhere", canvasRect->gameObject(), {10, 10});
  elsewhere->SetAnchoredPosition({300, -200});

  // The changes add up: each is applied on top of those before it, so later rows test
  // combinations, such as a parent scaled while one child is turned and another is flat. The first
  // row changes nothing and gives the raycaster a chance to keep the starting placement.
  const PlacementChange changes[] = {
      {"nothing", [](RectTransform&, RectTransform&, RectTransform&) {}},
      {"the parent moved", [](RectTransform& l, RectTransform&, RectTransform&) { l.SetAnchoredPosition({37, -21}); }},
      {"a rect moved", [](RectTransform&, RectTransform& a, RectTransform&) { a.SetAnchoredPosition({0, 120}); }},
      {"a rect grew", [](RectTransform&, RectTransform&, RectTransform& b) { b.SetSizeDelta({260, 30}); }},
      {"a stretched rect's parent grew",
       [](RectTransform& l, RectTransform& a, RectTransform&) {
         // Anchors at 0 and 1 tie A's width to the list's, so resizing the list alters A although
         // A's own size is not touched.
         a.SetAnchorMin({0, 0});
         a.SetAnchorMax({1, 0});
         l.SetSizeDelta({900, 300});
       }},
      {"a pose field written directly", [](RectTransform&, RectTransform&, RectTransform& b) {
         // Writes the field itself, with no setter to announce the move, so the raycaster has to
         // notice it from the values.
         b.transform().localPosition.x -= 333;
       }},
      {"a rect turned in its plane", [](RectTransform&, RectTransform& a, RectTransform&) {
         a.transform().localRotation = engine::Quaternion::AngleAxis(30, {0, 0, 1});
       }},
      {"a rect turned out of its plane", [](RectTransform&, RectTransform&, RectTransform& b) {
         b.transform().localRotation = engine::Quaternion::AngleAxis(60, {0, 1, 0});
       }},
      {"a rect lifted off the plane", [](RectTransform&, RectTransform& a, RectTransform&) {
         a.transform().localPosition.z = -150;
       }},
      {"a rect scaled flat", [](RectTransform&, RectTransform&, RectTransform& b) {
         // A zero scale leaves the rect without area and its map without an inverse; the raycaster
         // and the image's own test must still agree.
         b.transform().localScale = {0, 1, 1};
       }},
      {"the parent scaled and turned",
       [](RectTransform& l, RectTransform&, RectTransform&) {
         l.transform().localScale = {1.5f, 0.5f, 1};
         l.transform().localRotation = engine::Quaternion::AngleAxis(-20, {0, 0, 1});
       }},
      {"a rect moved to another parent", [&elsewhere](RectTransform&, RectTransform& a, RectTransform&) {
         a.transform().SetParent(&elsewhere->transform(), false);
       }},
  };
  // Probes: a grid over the middle of the screen, and each rect's corners
  // and edge midpoints seen on screen, with a pixel either side.
  auto probes = [&] {
    std::vector<Vector2> points;
    // The grid has 33 by 25 points, 825 in all, and the edges add 80 per image.
    for (float x = 560; x <= 1360; x += 25)
      for (float y = 240; y <= 840; y += 25) points.push_back({x, y});
    for (Image* image : images) {
      const auto corners = image->rectTransform()->GetWorldCorners();
      for (int i = 0; i < 4; ++i) {
        // Takes each corner and the middle of the edge to the next one; the remainder leads from
        // the last corner back to the first.
        for (const Vector3 world : {corners[i], (corners[i] + corners[(i + 1) % 4]) * 0.5f}) {
          const Vector2 screen = RectTransformUtility::WorldToScreenPoint(raycaster->eventCamera(), world);
          // The offsets of a thousandth catch bounds that rounding made slightly too tight, and a
          // whole pixel lands clearly to either side.
          for (float d : {-1.0f, -0.001f, 0.0f, 0.001f, 1.0f}) {
            points.push_back({screen.x + d, screen.y});
            points.push_back({screen.x, screen.y + d});
          }
        }
      }
    }
    return points;
  };
  std::vector<RaycastResult> results;
  int hits = 0;
  for (const PlacementChange& change : changes) {
    change.apply(*list, *a, *b);
    // The probes are worked out again after each change, since the edges have moved on screen.
    for (const Vector2 point : probes()) {
      PointerEventData data;
      data.position = point;
      results.clear();
      raycaster->Raycast(data, results);
      std::vector<std::string> expected;
      for (Image* image : images) {
        // The expected hits come from asking each image directly, which goes around whatever the
        // raycaster kept.
        if (image->Raycast(point, raycaster->eventCamera())) expected.push_back(image->name());
      }
      std::vector<std::string> got;
      for (const auto& hit : results) got.push_back(hit.gameObject->name());
      // The order is the depth's, which the reparenting changes: compared as sets.
      std::sort(expected.begin(), expected.end());
      std::sort(got.begin(), got.end());
      // Fatal, so the first mismatch ends the test with its change and point instead of repeating
      // for a thousand others.
      ASSERT_EQ(got, expected) << "after " << change.what << " at " << point.x << ", " << point.y;
      hits += static_cast<int>(got.size());
    }
  }
  // Guards against passing emptily, with both sides agreeing that nothing was ever hit.
  EXPECT_GT(hits, 0);
}

INSTANTIATE_TEST_SUITE_P(OverlayAndCamera, KeptBoundsTest, ::testing::Bool());

TEST_F(RaycastCacheTest, CompletingATargetsTweensEndsEachWithItsCompletion) {
  Image* image = Add("Fill");
  std::vector<std::string> ended;
  engine::Tween::To(image, 0.0f, 0.5f, 1.0f, [image](float v) { image->SetFillAmount(v); },
                    [&ended] { ended.push_back("first"); });
  engine::Tween::To(image, 0.0f, 0.8f, 1.0f, [image](float v) { image->SetFillAmount(v); },
                    [&ended] { ended.push_back("second"); });
  // Bound to no target, so completing the image's tweens must leave it running.
  engine::Tween::To(nullptr, 0.0f, 1.0f, 1.0f, [](float) {}, [&ended] { ended.push_back("unbound"); });
  engine.RunFrame(0.1f);
  // Both tweens are only a tenth of the way through and jump to their ends, in the order they were
  // started.
  EXPECT_EQ(engine::Tween::Complete(image), 2);
  EXPECT_EQ(ended, (std::vector<std::string>{"first", "second"}));
  // Both set the same fill amount; the second runs last, so its end value of 0.8 stays.
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.8f);
  // This brings the total to 1.1 seconds, past the one-second length, so the unbound tween ends by
  // itself.
  engine.RunFrame(1.0f);  // completed ones do not end again
  EXPECT_EQ(ended, (std::vector<std::string>{"first", "second", "unbound"}));
  EXPECT_EQ(engine::Tween::Complete(image), 0);
}

}  // namespace
}  // namespace platform::gui
