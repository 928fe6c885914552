// Rectangle geometry: anchors, pivots, offsets, a parent's resize, world
// placement under a rotated, scaled parent, and screen conversions.
#include <gtest/gtest.h>

#include "GuiFixture.h"
#include "platform/engine/Camera.h"
#include "platform/gui/Canvas.h"

namespace platform::gui {
namespace {

using engine::GameObject;
using engine::Quaternion;

// Checks each axis on its own with non-fatal expectations, so one call can report both. A failure
// points at these lines and not at the caller, which is why `what` has to name the value. The
// tolerance is a few float steps, so an expected 0 leaves next to no room for rounding.
void ExpectVec(Vector2 actual, Vector2 expected, const char* what) {
  EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
  EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
}

class RectTransformTest : public GuiTest {};

// The expected numbers all follow from the parent's rect, (-200, -150, 400, 300) about its centred
// pivot. Changing the parent's size means working out every row again.
TEST_F(RectTransformTest, AnchorsPivotsAndOffsetsInA400By300Parent) {
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    // Measured from the child's own pivot, so its corner is minus pivot times size: pivot (0, 1)
    // on a 400 x 30 rect gives (0, -30).
    Rect rect;
    // `local` counts from the parent's pivot, `offsetMin` from the lower anchor and `offsetMax`
    // from the upper one. For the lower-left row the anchor lies at (-200, -150), so anchored (10,
    // 20) gives local (-190, -130).
    Vector2 local, offsetMin, offsetMax;
  };
  // Along an axis the size is the anchors' span plus sizeDelta. Stretched both ways that is 400 -
  // 20 by 300 - 40, or 380 x 260. With point anchors the span is 0 and sizeDelta is the size
  // itself.
  const Case cases[] = {
      {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20},
       {-50, -25, 100, 50}, {10, 20}, {-40, -5}, {60, 45}},
      {"lower-left point, pivot 0", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20},
       {0, 0, 100, 50}, {-190, -130}, {10, 20}, {110, 70}},
      {"upper-right point, pivot 1", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20},
       {-100, -50, 100, 50}, {190, 130}, {-110, -70}, {-10, -20}},
      {"stretched both ways", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0},
       {-190, -130, 380, 260}, {0, 0}, {10, 20}, {-10, -20}},
      {"stretched across, pivot top-left", {0, 0.5f}, {1, 0.5f}, {0, 1}, {0, 30}, {5, 0},
       {0, -30, 400, 30}, {-195, 0}, {5, -30}, {5, 0}},
  };
  RectTransform* parent = MakeRect("Parent", nullptr, {400, 300});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* child = MakeRect(c.name, parent->gameObject());
    child->SetAnchorMin(c.anchorMin);
    child->SetAnchorMax(c.anchorMax);
    child->SetPivot(c.pivot);
    child->SetSizeDelta(c.sizeDelta);
    child->SetAnchoredPosition(c.anchored);
    EXPECT_EQ(child->rect(), c.rect);
    ExpectVec({child->transform().localPosition.x, child->transform().localPosition.y}, c.local, "local");
    ExpectVec(child->offsetMin(), c.offsetMin, "offsetMin");
    ExpectVec(child->offsetMax(), c.offsetMax, "offsetMax");
    // The local position written sets the anchored one back.
    child->transform().localPosition = {c.local.x + 1, c.local.y - 1, 0};
    // Only the local position was written, so the anchored one has to be derived from it: in the
    // first row local (11, 19) reads back as anchored (11, 19), since the anchors sit on the
    // parent's pivot.
    ExpectVec(child->anchoredPosition(), c.anchored + Vector2(1, -1), "anchored from local");
  }
}

// An uneven pivot is used because setting one corner changes both the size and the anchored
// position, and the pivot decides how the change is shared between them. A centred pivot would
// hide a mix-up of the two shares.
TEST_F(RectTransformTest, OffsetsSetInEitherOrderAgreeAndKeepTheOther) {
  RectTransform* parent = MakeRect("Parent", nullptr, {400, 300});
  RectTransform* a = MakeRect("A", parent->gameObject());
  RectTransform* b = MakeRect("B", parent->gameObject());
  for (RectTransform* r : {a, b}) {
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetPivot({0.25f, 0.75f});
  }
  a->SetOffsetMin({10, 20});
  // `b` has had the same anchors and pivot set but no offsets yet, so it still shows the upper
  // corner that `a` started with. This must be read before `b` is changed below.
  EXPECT_EQ(a->offsetMax(), b->offsetMax()) << "setting the lower corner keeps the upper one";
  a->SetOffsetMax({-30, -40});
  b->SetOffsetMax({-30, -40});
  b->SetOffsetMin({10, 20});
  for (RectTransform* r : {a, b}) {
    ExpectVec(r->offsetMin(), {10, 20}, "offsetMin");
    ExpectVec(r->offsetMax(), {-30, -40}, "offsetMax");
    // The upper offset minus the lower one: -30 - 10 = -40 and -40 - 20 = -60.
    ExpectVec(r->sizeDelta(), {-40, -60}, "sizeDelta");
    // The size is 400 - 40 by 300 - 60, or 360 x 240. The corner is -0.25 * 360 = -90 and -0.75 *
    // 240 = -180.
    EXPECT_EQ(r->rect(), Rect(-90, -180, 360, 240));
  }
  // Both come to (0, -25), the lower offset plus pivot times sizeDelta: 10 - 0.25 * 40 and 20 -
  // 0.75 * 60.
  ExpectVec(a->anchoredPosition(), b->anchoredPosition(), "anchored");
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsAndAParentResizeMovingChildren) {
  RectTransform* parent = MakeRect("Parent", nullptr, {400, 300});
  RectTransform* stretched = MakeRect("Stretched", parent->gameObject());
  stretched->SetAnchorMin({0, 0});
  stretched->SetAnchorMax({1, 1});
  stretched->SetSizeDelta({-20, -40});
  RectTransform* corner = MakeRect("Corner", parent->gameObject());
  corner->SetAnchorMin({0, 0});
  corner->SetAnchorMax({0, 0});
  corner->SetAnchoredPosition({10, 20});
  RectTransform* grandchild = MakeRect("Grandchild", stretched->gameObject());
  grandchild->SetAnchorMin({1, 1});
  grandchild->SetAnchorMax({1, 1});
  grandchild->SetAnchoredPosition({-5, -5});

  stretched->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 100);
  EXPECT_FLOAT_EQ(stretched->rect().height, 100);
  // The anchors span the parent's full 300, so a height of 100 is stored as 100 - 300. That
  // difference is what stays when the parent is resized.
  EXPECT_FLOAT_EQ(stretched->sizeDelta().y, -200);

  parent->SetSizeDelta({800, 600});
  // 800 - 20 by 600 - 200. The height asked for above is not held at 100; it grows with the parent
  // by the stored difference.
  EXPECT_EQ(stretched->rect().size(), Vector2(780, 400));
  ExpectVec(corner->anchoredPosition(), {10, 20}, "corner keeps its anchored position");
  // The parent's lower-left corner is now at (-400, -300), and the anchored (10, 20) is added to
  // it.
  EXPECT_FLOAT_EQ(corner->transform().localPosition.x, -390);
  EXPECT_FLOAT_EQ(corner->transform().localPosition.y, -280);
  // The grandchild follows its parent's upper-right corner.
  EXPECT_FLOAT_EQ(grandchild->transform().localPosition.x, 390 - 5);
  EXPECT_FLOAT_EQ(grandchild->transform().localPosition.y, 200 - 5);

  // Rects are kept between reads: a new parent, or one losing its rect,
  // changes what a stretched child and its own child read next.
  RectTransform* other = MakeRect("Other", nullptr, {100, 50});
  // This read also puts the rects in place before the parent changes, so the following reads would
  // show a stale one.
  EXPECT_EQ(grandchild->rect().size(), Vector2(100, 100));
  stretched->gameObject()->SetParent(other->gameObject());
  // 100 - 20 by 50 - 200. A negative size is kept as it is and not cut to 0.
  EXPECT_EQ(stretched->rect().size(), Vector2(80, -150));
  // With both anchors at one point the parent's size does not enter, so the grandchild keeps its
  // size although its parent's changed.
  EXPECT_EQ(grandchild->rect().size(), Vector2(100, 100));
  grandchild->SetAnchorMin({0, 0});
  // Moving just the lower anchor turns the point into a full stretch while sizeDelta stays (100,
  // 100): 80 + 100 by -150 + 100.
  EXPECT_EQ(grandchild->rect().size(), Vector2(180, -50));
  // This destroys the component, not its object, so `stretched` still has a parent, but one
  // without a rect. No frame runs before the reads, so the loss has to count at once.
  engine::Object::Destroy(other);
  // Without a parent rect the span is 0 and sizeDelta alone remains. The grandchild, stretched
  // over it, then gets -20 + 100 by -200 + 100.
  EXPECT_EQ(stretched->rect().size(), Vector2(-20, -200));
  EXPECT_EQ(grandchild->rect().size(), Vector2(80, -100));
}

// A rect read once is kept, and the parent's rect with it: each change that
// reaches the child, at any level above, shows in what the child reads next.
TEST_F(RectTransformTest, AKeptParentRectFollowsEachChangeThatReachesIt) {
  RectTransform* top = MakeRect("Top", nullptr, {400, 300});
  RectTransform* middle = MakeRect("Middle", top->gameObject());
  middle->SetAnchorMin({0, 0});
  middle->SetAnchorMax({1, 1});
  middle->SetSizeDelta({0, 0});
  RectTransform* leaf = MakeRect("Leaf", middle->gameObject(), {10, 10});
  // An offset other than zero, with unlike axes, so that an anchored position that was lost or
  // swapped would show.
  leaf->SetAnchoredPosition({3, 4});
  RectTransform* other = MakeRect("Other", nullptr, {100, 50});
  GameObject* plain = GameObject::Create("Plain");
  // The steps build on each other: each one starts from the tree the one before it left, so rows
  // can't be reordered or dropped without working out the later rects again.
  const struct {
    const char* what;
    // A plain function pointer, which only a lambda without captures converts to. That is why each
    // change is handed all five objects, whichever it uses.
    void (*change)(RectTransform* top, RectTransform* middle, RectTransform* leaf, RectTransform* other,
                   GameObject* plain);
    // What the leaf's parent should answer after the change, about that parent's own pivot. Moving
    // the middle's pivot to (0, 1) keeps 200 x 100 but shifts the corner from (-100, -50) to (0,
    // -100). A parent with no rect gives an empty one.
    Rect parentRect;
  } steps[] = {
      {"as built", [](RectTransform*, RectTransform*, RectTransform*, RectTransform*, GameObject*) {},
       Rect(-200, -150, 400, 300)},
      {"the top resized", [](RectTransform* t, RectTransform*, RectTransform*, RectTransform*,
                             GameObject*) { t->SetSizeDelta({200, 100}); },
       Rect(-100, -50, 200, 100)},
      {"the middle's pivot moved", [](RectTransform*, RectTransform* m, RectTransform*, RectTransform*,
                                      GameObject*) { m->SetPivot({0, 1}); },
       Rect(0, -100, 200, 100)},
      {"moved under another rect", [](RectTransform*, RectTransform*, RectTransform* l, RectTransform* o,
                                      GameObject*) { l->gameObject()->SetParent(o->gameObject()); },
       Rect(-50, -25, 100, 50)},
      {"under a plain object", [](RectTransform*, RectTransform*, RectTransform* l, RectTransform*,
                                  GameObject* p) { l->gameObject()->SetParent(p); },
       Rect()},
      {"the plain object given a rect", [](RectTransform*, RectTransform*, RectTransform*, RectTransform*,
                                           GameObject* p) { p->AddComponent<RectTransform>(); },
       Rect(-50, -50, 100, 100)},
      {"that rect destroyed", [](RectTransform*, RectTransform*, RectTransform*, RectTransform*, GameObject* p) {
         // Takes the component and leaves the object as the leaf's parent, so the answer goes back
         // to an empty rect without the leaf being moved.
         engine::Object::Destroy(p->GetComponent<RectTransform>());
       },
       Rect()},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    // Read first, so that the change lands on kept rects.
    (void)leaf->rect();
    (void)leaf->anchoredPosition();
    step.change(top, middle, leaf, other, plain);
    EXPECT_EQ(leaf->parentRect(), step.parentRect);
    // The leaf's own rect is its size: point anchors.
    EXPECT_EQ(leaf->rect(), Rect(-5, -5, 10, 10));
    // The anchored position is taken against the rect read now.
    const Vector3 local = leaf->transform().localPosition;
    // The leaf's anchors are a point at the middle, so the reference is the centre of the parent's
    // rect wherever its pivot lies: (0, -100) plus half of (200, 100) is (100, -50). With an empty
    // rect it is (0, 0).
    const Vector2 reference = step.parentRect.min() + Vector2::Scale(step.parentRect.size(), {0.5f, 0.5f});
    // Compared with the local position as read now, so the check holds whether a change of parent
    // keeps the local position or the anchored one.
    ExpectVec(leaf->anchoredPosition(), Vector2(local.x, local.y) - reference, "anchored against the new parent");
  }
}

TEST_F(RectTransformTest, AnAnchoredPositionCountsFromTheRectsOwnAnchorsAndPivotAsTheyStand) {
  RectTransform* parent = MakeRect("Parent", nullptr, {400, 300});
  RectTransform* child = MakeRect("Child", parent->gameObject(), {10, 10});
  child->SetAnchoredPosition({3, 4});
  const struct {
    const char* what;
    Vector2 min, max, pivot;
  } steps[] = {
      {"point anchors at the middle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
      {"point anchors at a quarter", {0.25f, 0.25f}, {0.25f, 0.25f}, {0.5f, 0.5f}},
      {"stretched, pivot at a corner", {0, 0}, {1, 1}, {0, 1}},
      {"stretched across, pivot off the rect", {0.1f, 0.5f}, {0.9f, 0.5f}, {1.5f, -0.25f}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    // Read first, so that the changes land on a kept rect.
    (void)child->anchoredPosition();
    // Anchors and pivot are all set before the position is written, because the reference depends
    // on each of them.
    child->SetAnchorMin(step.min);
    child->SetAnchorMax(step.max);
    child->SetPivot(step.pivot);
    const Rect within = parent->rect();
    // The anchor point is the pivot's share of the way from the lower anchor to the upper. In the
    // last row that is 0.1 + 0.8 * 1.5 = 1.3 across, giving x = -200 + 400 * 1.3 = 320, outside
    // the parent. A pivot beyond 0..1 is not clamped.
    const Vector2 reference =
        within.min() + Vector2::Scale(within.size(), step.min + Vector2::Scale(step.max - step.min, step.pivot));
    child->SetAnchoredPosition({7, -2});
    const Vector3 local = child->transform().localPosition;
    // For the quarter row the reference is (-100, -75), so the local position is (-93, -77).
    ExpectVec(Vector2(local.x, local.y), reference + Vector2(7, -2), "written from the anchors as they stand");
    ExpectVec(child->anchoredPosition(), Vector2(local.x, local.y) - reference, "read from the same point");
  }
}

TEST_F(RectTransformTest, WorldCornersAndSetParentUnderARotatedScaledParent) {
  RectTransform* parent = MakeRect("Parent", nullptr, {400, 300});
  parent->transform().localPosition = {1000, 500, 0};
  parent->transform().localRotation = Quaternion::Euler(0, 0, 90);
  parent->transform().localScale = {2, 2, 2};
  RectTransform* child = MakeRect("Child", parent->gameObject(), {100, 50});
  const auto corners = child->GetWorldCorners();
  // Bottom-left, top-left, top-right, bottom-right: (x, y) turns to (-y, x), doubled.
  const Vector2 expected[] = {{1050, 400}, {950, 400}, {950, 600}, {1050, 600}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(corners[i].x, expected[i].x, 1e-3f) << i;
    EXPECT_NEAR(corners[i].y, expected[i].y, 1e-3f) << i;
  }

  GameObject* loose = GameObject::Create("Loose");
  loose->transform().localPosition = {1100, 520, 0};
  // Passing true keeps the world pose, so the local one is worked out by undoing the parent's
  // steps: (1100, 520) less (1000, 500) is (100, 20), halved (50, 10), turned back (10, -50).
  loose->transform().SetParent(&parent->transform(), true);
  const Vector3 world = loose->transform().position();
  EXPECT_NEAR(world.x, 1100, 1e-3f);
  EXPECT_NEAR(world.y, 520, 1e-3f);
  // The local scale became 0.5 to cancel the parent's 2.
  EXPECT_NEAR(loose->transform().lossyScale().x, 1, 1e-6f);
  EXPECT_NEAR(loose->transform().localPosition.x, 10, 1e-3f);
  EXPECT_NEAR(loose->transform().localPosition.y, -50, 1e-3f);
  // Without keeping the world, the local pose stays.
  loose->transform().SetParent(nullptr, false);
  EXPECT_NEAR(loose->transform().localPosition.x, 10, 1e-3f);
  // The 0.5 taken on under the parent stays, so the object is now half its first size in the
  // world.
  EXPECT_NEAR(loose->transform().localScale.x, 0.5f, 1e-6f);
}

TEST_F(RectTransformTest, ScaleFactorsOfA1920By1080ReferenceOn2048By1536) {
  GameObject* root = GameObject::Create("Root");
  root->AddComponent<RectTransform>();
  auto* canvas = root->AddComponent<Canvas>();
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1920, 1080};
  engine::Screen::SetResolution(2048, 1536);
  const struct {
    float match;
    // Match 0 takes the width's ratio and 1 the height's. Halfway is their geometric mean, the
    // root of 1.0667 * 1.4222 = 1.2317; a plain average would give 1.2444 and fail.
    float factor;
  } cases[] = {{0.0f, 2048.0f / 1920.0f}, {0.5f, 1.2316806f}, {1.0f, 1536.0f / 1080.0f}};
  for (const auto& c : cases) {
    scaler->matchWidthOrHeight = c.match;
    // Called directly because no frame runs here; the new match value has to reach the canvas
    // before the reads below.
    scaler->Handle();
    EXPECT_NEAR(canvas->scaleFactor, c.factor, 1e-6f) << c.match;
    // The root's rect is the screen in canvas units.
    const Rect r = root->GetComponent<RectTransform>()->rect();
    // At match 0 the rect is 1920 x 1440 units, at match 1 it is 1440 x 1080. Either way, times
    // the factor it is the screen again.
    EXPECT_NEAR(r.width * canvas->scaleFactor, 2048, 1e-2f);
    EXPECT_NEAR(r.height * canvas->scaleFactor, 1536, 1e-2f);
  }
}

TEST_F(RectTransformTest, ScreenConversionsRoundTripThroughCameras) {
  GameObject* cameraObject = GameObject::Create("UICamera");
  cameraObject->transform().localPosition = {0, 0, -10};
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  GameObject* root = GameObject::Create("Root");
  auto* rootRect = root->AddComponent<RectTransform>();
  auto* canvas = root->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = camera;
  canvas->planeDistance = 100;
  for (bool orthographic : {true, false}) {
    SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
    camera->orthographic = orthographic;
    // Has to come after the projection is switched, since the size that fills the view at the
    // plane's distance depends on it.
    canvas->UpdateRootPlacement();
    // The canvas fills the view: its corners land on the screen's.
    const auto rootCorners = rootRect->GetWorldCorners();
    const Vector2 bottomLeft = RectTransformUtility::WorldToScreenPoint(camera, rootCorners[0]);
    const Vector2 topRight = RectTransformUtility::WorldToScreenPoint(camera, rootCorners[2]);
    EXPECT_NEAR(bottomLeft.x, 0, 1e-2f);
    EXPECT_NEAR(bottomLeft.y, 0, 1e-2f);
    // This test doesn't set the resolution itself: it counts on a 1920 x 1080 screen, and the size
    // set in the scaler test above must not carry over.
    EXPECT_NEAR(topRight.x, 1920, 1e-2f);
    EXPECT_NEAR(topRight.y, 1080, 1e-2f);

    // Each pass adds a child of its own and leaves the last one in place; only the new one is
    // read.
    RectTransform* child = MakeRect("Child", root, {200, 100});
    child->SetAnchoredPosition({300, -200});
    const auto corners = child->GetWorldCorners();
    const auto local = child->GetLocalCorners();
    for (int i = 0; i < 4; ++i) {
      const Vector2 screen = RectTransformUtility::WorldToScreenPoint(camera, corners[i]);
      Vector2 back;
      // A corner taken to the screen and back must land on the same corner in the child's own
      // space, which is what `local` holds. The assertion is fatal because `back` means nothing if
      // the conversion fails.
      ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*child, screen, camera, back));
      EXPECT_NEAR(back.x, local[i].x, 1e-2f);
      EXPECT_NEAR(back.y, local[i].y, 1e-2f);
    }
    // A point off the canvas plane. The z of the screen point has to carry its depth, or the way
    // back could not recover all three coordinates.
    const Vector3 world(1.5f, -2.0f, 40.0f);
    const Vector3 again = camera->ScreenToWorldPoint(camera->WorldToScreenPoint(world));
    EXPECT_NEAR(again.x, world.x, 1e-3f);
    EXPECT_NEAR(again.y, world.y, 1e-3f);
    EXPECT_NEAR(again.z, world.z, 1e-3f);
  }
  // An overlay canvas's world is the screen in pixels.
  canvas->renderMode = RenderMode::ScreenSpaceOverlay;
  canvas->UpdateRootPlacement();
  const auto corners = rootRect->GetWorldCorners();
  EXPECT_FLOAT_EQ(corners[2].x, 1920);
  EXPECT_FLOAT_EQ(corners[2].y, 1080);
  // No camera is passed: under an overlay canvas a screen point already is a world point. (5, 5)
  // lies just inside the lower-left corner and (-5, 5) just past the left edge.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rootRect, {5, 5}, nullptr));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rootRect, {-5, 5}, nullptr));
}

}  // namespace
}  // namespace platform::gui
