// World placement through parents, reparenting, sibling order, layers, copies
// that point inside themselves, template references by path and assets by
// address, cameras, the clipboard and the screen's orientation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/Clipboard.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneFile.h"

namespace platform::engine {
namespace {

// Points at another object of its tree, and holds an asset read by address.
class Pointer : public Component {
 public:
  // Held as a reference to an object of the same tree, so a copy needs it translated to its own
  // counterpart; the copy hook below does that.
  ObjectRef<GameObject> target;
  std::shared_ptr<std::string> asset;
};

class PlacementTest : public ::testing::Test {
 protected:
  // Runs once, before the first test's engine is built. The registrations are static and serve
  // every test of the suite, while each test gets an engine of its own.
  static void SetUpTestSuite() {
    SceneFile::RegisterComponent<Pointer>("Test.Pointer");
    SceneFile::RegisterComponent(
        "Test.Pointer", [](GameObject& o) { o.AddComponent<Pointer>(); },
        [](GameObject& o, std::string_view, std::string_view fields) {
          auto* pointer = o.GetComponent<Pointer>();
          const nlohmann::json json = nlohmann::json::parse(fields);
          if (json.contains("target")) {
            const std::string path = json["target"].get<std::string>();
            // The callback below runs only once the tree is whole, after this reader has returned.
            // It therefore keeps a reference and asks it again, instead of holding a raw pointer
            // to a component that may be gone by then.
            ObjectRef<Pointer> holder(pointer);
            SceneFile::ResolveLater(o, path, [holder](GameObject* found) {
              if (Pointer* p = holder.Get()) p->target = found;
            });
          }
          // Only the presence of the key counts; its value is not read, which is why the template
          // below can give the number 1. The address is fixed here.
          if (json.contains("asset")) pointer->asset = SceneFile::ResolveAsset<std::string>("Assets/Word.txt");
        });
    // CopyRemap::Of turns the source's target into the matching object of the copy. Assigning the
    // target directly would leave the copy pointing into the tree it was made from. The asset is a
    // shared pointer, so both components hold the same string.
    SceneFile::RegisterCopyHook<Pointer>([](const Pointer& from, Pointer& to) {
      to.target = CopyRemap::Of(from.target.Get());
      to.asset = from.asset;
    });
  }
  PlacementTest() : engine(std::make_unique<VirtualClock>()) {}
  // Resolution and resolver are static and would carry over into the next test. The resolver
  // matters most: one test installs a lambda that captures a local counter by reference, and that
  // counter is gone once the test body ends.
  ~PlacementTest() override {
    Screen::SetResolution(1920, 1080);
    SceneFile::SetAssetResolver(nullptr);
  }
  Engine engine;
};

// Compares each axis within 0.0001, since rotations and matrix products leave small rounding
// errors.
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(PlacementTest, WorldPlacementComposesAndReparentingKeepsWhatItSays) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform().localPosition = {10, 0, 0};
  parent->transform().localRotation = Quaternion::Euler(0, 90, 0);
  parent->transform().localScale = {2, 2, 2};
  GameObject* child = GameObject::Create("Child");
  child->SetParent(parent);
  child->transform().localPosition = {0, 0, 1};
  // +Z turned a quarter about Y is +X, doubled.
  ExpectNear(child->transform().position(), {12, 0, 0});
  ExpectNear(parent->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
  // Going from world to local undoes the parent step by step: (10,4,0) less the parent's (10,0,0)
  // is (0,4,0), the turn about Y leaves that alone, and halving for the scale of 2 gives (0,2,0).
  child->transform().SetPosition({10, 4, 0});
  ExpectNear(child->transform().localPosition, {0, 2, 0});

  GameObject* other = GameObject::Create("Other");
  other->transform().localPosition = {-5, 0, 0};
  // With true the world placement is kept and the local one rewritten. Under a parent at x = -5
  // with scale 1, the local position becomes (15,4,0) and the local scale 2.
  child->transform().SetParent(&other->transform(), true);
  ExpectNear(child->transform().position(), {10, 4, 0});
  ExpectNear(child->transform().lossyScale(), {2, 2, 2});
  // With false the local numbers stay as they are, so the (15,4,0) worked out under the other
  // parent is now read under this one.
  child->transform().SetParent(&parent->transform(), false);
  ExpectNear(child->transform().localPosition, {15, 4, 0});
  // A parent below the object itself is refused.
  LogCapture log;
  parent->transform().SetParent(&child->transform());
  EXPECT_EQ(parent->parent(), nullptr);
}

// Placements once read are kept between reads; every write below must still
// reach every later read, whichever level it lands on and however it is made.
TEST_F(PlacementTest, WorldPlacementFollowsEveryWriteAfterARead) {
  GameObject* top = GameObject::Create("Top");
  GameObject* middle = GameObject::Create("Middle");
  GameObject* leaf = GameObject::Create("Leaf");
  middle->SetParent(top);
  leaf->SetParent(middle);
  Transform& t = top->transform();
  Transform& m = middle->transform();
  Transform& l = leaf->transform();
  l.localPosition = {1, 0, 0};
  // The steps are cumulative: each row expects the result of its own write on top of all the
  // earlier ones, so rows can't be reordered or dropped alone. For example, once the top is
  // turned, the leaf's offset (3,0,0) becomes (0,3,0) and the top's (0,5,0) lifts it to (0,8,0).
  // Under the other parent it is -100 + 2 * 3 = -94 along x.
  const struct {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; they get the
    // transforms they write to as arguments.
    void (*write)(Transform& top, Transform& middle, Transform& other);
    Vector3 leafWorld;
    Vector3 leafScale;
  } steps[] = {
      {"top moved", [](Transform& a, Transform&, Transform&) { a.localPosition = {0, 5, 0}; }, {1, 5, 0}, {1, 1, 1}},
      {"middle scaled", [](Transform&, Transform& b, Transform&) { b.localScale = {3, 1, 1}; }, {3, 5, 0}, {3, 1, 1}},
      {"top turned", [](Transform& a, Transform&, Transform&) { a.localRotation = Quaternion::Euler(0, 0, 90); },
       {0, 8, 0}, {3, 1, 1}},
      {"top back to its first turn", [](Transform& a, Transform&, Transform&) { a.localRotation = Quaternion(); },
       {3, 5, 0}, {3, 1, 1}},
      {"middle under another, local kept", [](Transform&, Transform& b, Transform& c) { b.SetParent(&c, false); },
       {-94, 0, 0}, {6, 2, 2}},
      {"middle a root again, local kept", [](Transform&, Transform& b, Transform&) { b.SetParent(nullptr, false); },
       {3, 0, 0}, {3, 1, 1}},
      {"middle's pose copied from top", [](Transform& a, Transform& b, Transform&) { b = a; }, {1, 5, 0}, {1, 1, 1}},
  };
  GameObject* other = GameObject::Create("Other");
  other->transform().localPosition = {-100, 0, 0};
  other->transform().localScale = {2, 2, 2};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    // Read first, so that what follows writes over kept placements.
    (void)l.localToWorldMatrix();
    (void)l.worldToLocalMatrix();
    step.write(t, m, other->transform());
    // The same placement is asked for as a position, a transformed point, a scale and an inverse,
    // so that a stale value in either matrix direction shows up.
    ExpectNear(l.position(), step.leafWorld);
    ExpectNear(l.TransformPoint({}), step.leafWorld);
    ExpectNear(l.lossyScale(), step.leafScale);
    ExpectNear(l.InverseTransformPoint(step.leafWorld), {});
  }
}

// A transform's parent is its object's parent's, through every way the tree
// changes, and world placement composes through it.
TEST_F(PlacementTest, TransformsHangAsTheirObjectsDo) {
  GameObject* top = GameObject::Create("Top");
  top->transform().localPosition = {10, 0, 0};
  GameObject* child = GameObject::Create("Child");
  child->transform().localPosition = {1, 0, 0};
  // This call keeps the local position, unlike a reparenting that keeps the world one: local 1
  // under a parent at 10 gives 11.
  child->SetParent(top);
  EXPECT_EQ(child->transform().parent(), &top->transform());
  ExpectNear(child->transform().position(), {11, 0, 0});
  // The given position applies to the copy's root only. Its child keeps the local (1,0,0) and so
  // lands at x = 21.
  GameObject* copy = Object::Instantiate(top, Vector3(20, 0, 0), Quaternion::identity());
  ASSERT_EQ(copy->childCount(), 1);
  Transform& copied = copy->GetChild(0)->transform();
  EXPECT_EQ(copied.parent(), &copy->transform());
  ExpectNear(copied.position(), {21, 0, 0});
  // The copy now has two children, its own and this one, until the next SetParent(nullptr) takes
  // this one out again. That is why destroying child 0 at the end leaves none.
  child->transform().SetParent(&copy->transform(), false);
  EXPECT_EQ(child->transform().parent(), &copy->transform());
  ExpectNear(child->transform().position(), {21, 0, 0});
  child->SetParent(nullptr);
  EXPECT_EQ(child->transform().parent(), nullptr);
  ExpectNear(child->transform().position(), {1, 0, 0});
  // An object destroyed at once leaves its parent's children.
  Object::DestroyImmediate(copy->GetChild(0));
  EXPECT_EQ(copy->childCount(), 0);
}

TEST_F(PlacementTest, SiblingOrderLayersAndComponentsUpAndDown) {
  GameObject* root = GameObject::Create("Root");
  GameObject* kids[3];
  for (int i = 0; i < 3; ++i) {
    kids[i] = GameObject::Create("Kid" + std::to_string(i));
    kids[i]->SetParent(root);
  }
  // The order becomes kid 2, kid 0, kid 1, which moves kid 0 to index 1.
  kids[2]->transform().SetAsFirstSibling();
  EXPECT_EQ(root->GetChild(0), kids[2]);
  EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 1);
  // An index past the end is brought down to the last place, here 2 for three children.
  kids[2]->transform().SetSiblingIndex(99);
  EXPECT_EQ(kids[2]->transform().GetSiblingIndex(), 2);

  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
  LogCapture log;
  kids[0]->SetLayer(5);
  // Layers run from 0 to 31, so 32 is refused and the layer set before stays.
  kids[0]->SetLayer(32);
  EXPECT_EQ(kids[0]->layer(), 5);

  Pointer* deep = kids[1]->AddComponent<Pointer>();
  EXPECT_EQ(root->GetComponentInChildren<Pointer>(), deep);
  // The search upwards starts at the object itself, not at its parent.
  EXPECT_EQ(kids[1]->GetComponentInParent<Pointer>(), deep);
  // An inactive object is skipped by the searches downwards unless they are passed true.
  kids[1]->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Pointer>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Pointer>(true), deep);
  EXPECT_EQ(root->GetComponentsInChildren<Pointer>(true).size(), 1u);
}

TEST_F(PlacementTest, CopiesPointInsideThemselvesAndTemplatesResolvePathsAndAssets) {
  int reads = 0;
  SceneFile::SetAssetResolver([&](const std::string& address, const std::type_info&) -> std::shared_ptr<void> {
    // Counted before the address is looked at, so a repeated or failing request would show in the
    // final count as well.
    ++reads;
    if (address != "Assets/Word.txt") return nullptr;
    return std::make_shared<std::string>("word");
  });
  // The target A/B is named by the root's component before the children that make up that path are
  // listed, so it can't be resolved while the fields are being read.
  const SceneFile file = SceneFile::Parse("Assets/P.prefab", R"({"objects": [
    {"name": "Root", "layer": "UI", "scale": [2, 2, 2], "components": [{"$type": "Test.Pointer", "target": "A/B", "asset": 1}],
     "children": [{"name": "A", "children": [{"name": "B"}]}]}]})");
  GameObject* prefab = file.BuildTemplate();
  ASSERT_NE(prefab, nullptr);
  auto* pointer = prefab->GetComponent<Pointer>();
  ASSERT_NE(pointer->target.Get(), nullptr) << "resolved once the tree was whole";
  EXPECT_EQ(pointer->target.Get()->name(), "B");
  ASSERT_NE(pointer->asset, nullptr);
  EXPECT_EQ(*pointer->asset, "word");
  EXPECT_EQ(prefab->layer(), 5);
  EXPECT_EQ(prefab->transform().localScale, Vector3(2, 2, 2));

  GameObject* copy = Object::Instantiate(prefab);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Root(Clone)");
  EXPECT_EQ(copy->GetChild(0)->name(), "A") << "only the root says it is a copy";
  GameObject* target = copy->GetComponent<Pointer>()->target.Get();
  // The copy's pointer leads to its own B and not to the template's, which is the copy hook's
  // remapping at work.
  EXPECT_EQ(target, copy->GetChild(0)->GetChild(0));
  EXPECT_EQ(copy->layer(), 5);
  EXPECT_EQ(copy->GetComponent<Pointer>()->asset, pointer->asset);
  EXPECT_EQ(reads, 1) << "copies share what the template read";
}

TEST_F(PlacementTest, CamerasProjectAtTheirTargetsSize) {
  GameObject* object = GameObject::Create("Camera");
  // Camera::main() finds the camera through this tag; taking the tag away at the end of the test
  // leaves no main camera.
  object->SetTag(Camera::kMainCameraTag);
  object->transform().localPosition = {0, 0, -10};
  auto* camera = object->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera);
  Screen::SetResolution(800, 600);
  // Orthographic: half the height is 5 units, the centre is the screen's.
  ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {400, 300, 10});
  // World y = 5 is the top edge: (5 / 5 + 1) / 2 = 1, times 600 pixels. The z of 10 is the
  // distance from the camera at z = -10.
  ExpectNear(camera->WorldToScreenPoint({0, 5, 0}), {400, 600, 10});
  // Viewport coordinates are fractions of the target: 0.25 * 800 = 200 and 0.5 * 600 = 300, while
  // z passes through unchanged.
  ExpectNear(camera->ViewportToScreenPoint({0.25f, 0.5f, 3}), {200, 300, 3});
  // While a target texture is set, its size replaces the screen's, so the centre moves to
  // (128,64); resetting it brings the screen's size back.
  camera->targetTexture = std::make_shared<RenderTexture>(256, 128);
  EXPECT_EQ(camera->pixelWidth(), 256);
  ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {128, 64, 10});
  camera->targetTexture.reset();
  camera->orthographic = false;
  camera->fieldOfView = 90;
  // At distance 10 with a 90-degree view, the top edge is 10 up.
  ExpectNear(camera->WorldToScreenPoint({0, 10, 0}), {400, 600, 10});
  const Ray ray = camera->ScreenPointToRay({400, 600, 0});
  // The ray through the middle of the top edge rises as fast as it goes forward, (0,1,1), which
  // has length one when both parts are the root of a half.
  const float half = std::sqrt(0.5f);
  ExpectNear(ray.direction, {0, half, half});
  // A new field of view is taken at once, though the former one's was kept.
  camera->fieldOfView = 60;
  // The constant is 30 degrees in radians, half the new view, so the top edge at distance 10 is
  // now about 5.77 up.
  ExpectNear(camera->WorldToScreenPoint({0, 10 * std::tan(0.52359878f), 0}), {400, 600, 10});
  object->SetTag("Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
}

// Bits, so that a signed zero and a NaN's payload count.
bool SameBits(Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A camera looking straight along +Z skips the rotation where it changes
// nothing: every answer must keep the general formula's bits, zeros,
// infinities, NaNs and the tiniest numbers included.
TEST_F(PlacementTest, AnUnturnedCameraKeepsTheRotationFormulasBits) {
  GameObject* object = GameObject::Create("Camera");
  auto* camera = object->AddComponent<Camera>();
  Screen::SetResolution(800, 600);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float tiny = std::numeric_limits<float>::denorm_min();
  // The last point sits close to the largest float, and the others pair signed zeros, infinities,
  // a NaN and the smallest denormal with ordinary numbers.
  const Vector3 points[] = {{0.5f, -0.25f, 0}, {0, 0, -10},  {-0.0f, 0.0f, -10}, {1, 2, -0.0f},
                            {-1, 2, -0.0f},    {tiny, -tiny, 1}, {inf, 1, 1},     {1, -inf, 1},
                            {nan, 1, 1},       {3e38f, -3e38f, 1e30f}};
  const Vector3 screens[] = {{400, 300, 0},    {400, 300, -0.0f}, {1, 2, inf},        {1, 2, nan},
                             {400, 600, tiny}, {-5, 7, 3},        {1e30f, -1e30f, 1}};
  // The expected values are built from the camera's own size and the 800 by 600 resolution set
  // above; changing one without the other breaks the comparison.
  const float halfHeight = camera->orthographicSize;
  const float halfWidth = halfHeight * (800.0f / 600.0f);
  // At the origin a point's zeros keep their signs through the offset, and
  // at -0 a world point's zeros keep theirs through the sum.
  for (const Vector3 position : {Vector3(0, 0, -10), Vector3(0, 0, 0), Vector3(-0.0f, -0.0f, -0.0f)}) {
    object->transform().localPosition = position;
    // Both rotations turn nothing, but the second has negative zeros among its parts, which can
    // change the sign of a zero in the products.
    for (const Quaternion rotation : {Quaternion::identity(), Quaternion(-0.0f, 0.0f, -0.0f, 1.0f)}) {
      object->transform().localRotation = rotation;
      for (const Vector3 p : points) {
        // The expected value always goes through the full rotation. The order of operations
        // matters here and below, since regrouping them could round differently and change the
        // bits.
        const Vector3 v = Quaternion::Inverse(rotation) * (p - position);
        const Vector3 viewport((v.x / halfWidth + 1.0f) * 0.5f, (v.y / halfHeight + 1.0f) * 0.5f, v.z);
        EXPECT_TRUE(SameBits(camera->WorldToViewportPoint(p), viewport)) << p.x << " " << p.y << " " << p.z;
      }
      for (const Vector3 s : screens) {
        const Vector3 view((s.x / 800.0f * 2.0f - 1.0f) * halfWidth, (s.y / 600.0f * 2.0f - 1.0f) * halfHeight, s.z);
        EXPECT_TRUE(SameBits(camera->ScreenToWorldPoint(s), position + rotation * view))
            << s.x << " " << s.y << " " << s.z;
      }
      EXPECT_TRUE(SameBits(camera->ScreenPointToRay({1, 2, 0}).direction, rotation * Vector3(0, 0, 1)));
    }
  }
}

TEST_F(PlacementTest, TheClipboardAndTheOrientation) {
  GUIUtility::SetSystemCopyBuffer("copied");
  EXPECT_EQ(GUIUtility::systemCopyBuffer(), "copied");
  Screen::SetResolution(1536, 2048);
  // The orientation follows from the resolution alone: taller than wide is portrait, wider than
  // tall is landscape.
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
  Screen::SetResolution(2048, 1536);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
}

}  // namespace
}  // namespace platform::engine
