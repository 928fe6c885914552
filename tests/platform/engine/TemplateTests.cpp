// Templates, template files, deep copies and the engine's asset services.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/Texture2D.h"

namespace platform::engine {
namespace {

// Counts its lifecycle calls; carries state that only its copy hook copies.
class Marker : public Component {
 public:
  // The counters are shared by all Markers in the process, so SetUp has to zero them before a test
  // counts anything.
  static inline int awakes = 0;
  static inline int starts = 0;
  std::string label;
  // Stays -1 until Awake runs, then holds the value state had at that moment. That tells whether
  // the copy hook filled state before Awake or after it.
  int stateSeenAtAwake = -1;
  int state = 0;

 protected:
  void Awake() override {
    ++awakes;
    stateSeenAtAwake = state;
  }
  void Start() override { ++starts; }
};

// Registered by name only: copies go without it.
class Unregistered : public Component {};

// Component names and the copy hook are registered once for the suite, while the engine is new for
// each test.
class TemplateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SceneFile::RegisterComponent<Marker>("Test.Marker");
    // The added " copy" proves that the label came through this hook and not through a plain
    // member copy.
    SceneFile::RegisterCopyHook<Marker>([](const Marker& from, Marker& to) {
      to.label = from.label + " copy";
      to.state = from.state;
    });
    // This form takes a name and a factory, so a file can build the component, but copying finds
    // no registered type for it and leaves it out with a warning.
    SceneFile::RegisterComponent("Test.Unregistered", [](GameObject& o) { o.AddComponent<Unregistered>(); });
  }
  void SetUp() override { Marker::awakes = Marker::starts = 0; }
  TemplateTest() : engine(std::make_unique<VirtualClock>()) {}
  Engine engine;
};

// Root has two children: A, inactive, and B, which holds B1. Markers sit on Root and on A, so a
// copy made from this tree has one Marker that can awake at once and one that has to wait for its
// object to become active.
constexpr const char* kTemplateText = R"({"objects": [
  {"name": "Root", "tag": "Marker", "position": [1, 2, 3], "components": ["Test.Marker", "Test.Unregistered"],
   "children": [
     {"name": "A", "active": false, "rotation": [0, 0, 90], "components": ["Test.Marker"]},
     {"name": "B", "children": [{"name": "B1", "position": [0, 5, 0]}]}
   ]}]})";

TEST_F(TemplateTest, ATemplateGetsNoLifecycleCallsAndIsUnseenByFind) {
  const SceneFile file = SceneFile::Parse("Assets/T.prefab", kTemplateText);
  GameObject* prefab = file.BuildTemplate();
  ASSERT_NE(prefab, nullptr);
  // The frame gives any pending Awake or Start the chance to run before the counters are checked.
  engine.RunFrame(0.02f);
  EXPECT_TRUE(prefab->isTemplate());
  // Child 1 is B and its child 0 is B1, so the template state reaches below the first level.
  EXPECT_TRUE(prefab->GetChild(1)->GetChild(0)->isTemplate());
  EXPECT_EQ(prefab->scene(), nullptr);
  EXPECT_FALSE(prefab->activeInHierarchy());
  EXPECT_EQ(Marker::awakes, 0);
  EXPECT_EQ(Marker::starts, 0);
  EXPECT_EQ(GameObject::Find("Root"), nullptr);
  EXPECT_EQ(engine.FindObjectOfType<Marker>(), nullptr);
  EXPECT_TRUE(engine.GetActiveScene()->GetRootGameObjects().empty());
  // A single scene load leaves templates alone: they belong to no scene.
  engine.RegisterScene("Next", {});
  engine.LoadScene("Next");
  EXPECT_FALSE(prefab->IsDestroyed());
}

TEST_F(TemplateTest, ACopyIsDeepAndAwakesOnceWhole) {
  const SceneFile file = SceneFile::Parse("Assets/T.prefab", kTemplateText);
  GameObject* prefab = file.BuildTemplate();
  // The file names components but gives them no values, so the template's Marker is filled here
  // for the hook to copy.
  prefab->GetComponent<Marker>()->label = "root";
  prefab->GetComponent<Marker>()->state = 7;
  // Opened after the template is built, so the entries counted below come from the copying alone.
  LogCapture log;
  // The position given replaces the root's own (1, 2, 3); the children keep their local placement,
  // as B1's (0, 5, 0) shows below.
  GameObject* copy = Object::Instantiate(prefab, Vector3(9, 9, 9), Quaternion::identity());
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->isTemplate());
  EXPECT_EQ(copy->scene(), engine.GetActiveScene());
  // Only the copy's root says it is one.
  EXPECT_EQ(copy->name(), "Root(Clone)");
  EXPECT_TRUE(copy->CompareTag("Marker"));
  EXPECT_EQ(copy->transform().localPosition, Vector3(9, 9, 9));
  ASSERT_EQ(copy->childCount(), 2);
  EXPECT_EQ(copy->GetChild(0)->name(), "A");
  EXPECT_FALSE(copy->GetChild(0)->activeSelf());
  EXPECT_EQ(copy->GetChild(0)->transform().localRotation, Quaternion::Euler(0, 0, 90));
  EXPECT_EQ(copy->GetChild(1)->GetChild(0)->name(), "B1");
  EXPECT_EQ(copy->GetChild(1)->GetChild(0)->transform().localPosition, Vector3(0, 5, 0));
  // The copy hook ran before Awake; the inactive child's marker waits.
  Marker* marker = copy->GetComponent<Marker>();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->label, "root copy");
  EXPECT_EQ(marker->stateSeenAtAwake, 7);
  EXPECT_EQ(Marker::awakes, 1);
  EXPECT_EQ(copy->GetComponent<Unregistered>(), nullptr);
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].type, LogType::Warning);
  EXPECT_NE(log.Entries()[0].message.find("has no registered type"), std::string::npos);
  // Copies are their own: the template going takes none of them.
  Object::Destroy(prefab);
  // The frame lets the template's destruction finish before the copy is looked at.
  engine.RunFrame(0.02f);
  EXPECT_FALSE(copy->IsDestroyed());
  EXPECT_EQ(GameObject::Find("Root(Clone)"), copy);
}

TEST_F(TemplateTest, ACopyUnderAParentIsItsLastChild) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* original = GameObject::Create("Original");
  GameObject* copy = Object::Instantiate(original, Vector3(), Quaternion::identity(), parent);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), parent);
  // A new copy goes after the children already there, so its index is childCount() - 1.
  EXPECT_EQ(parent->GetChild(parent->childCount() - 1), copy);
  LogCapture log;
  EXPECT_EQ(Object::Instantiate(nullptr), nullptr);
  Object::Destroy(original);
  // The original counts as destroyed right after Destroy, with no frame in between. This call and
  // the one with null each return null and log one entry.
  EXPECT_EQ(Object::Instantiate(original), nullptr);
  EXPECT_EQ(log.Entries().size(), 2u);
}

TEST_F(TemplateTest, TemplateFilesAreCheckedForShapeAndDepth) {
  // Builds a chain of single objects, one per level. The first opens plainly and each later one
  // opens inside a children array, so levels - 1 arrays are closed before the outer object. Two
  // levels give {"objects": [{"name": "n", "children": [{"name": "n"}]}]}.
  auto nested = [](int levels) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) text += i == 0 ? R"({"name": "n")" : R"(, "children": [{"name": "n")";
    for (int i = 1; i < levels; ++i) text += "}]";
    return text + "}]}";
  };
  // The limit itself is still accepted; the first case below goes one level past it and is
  // refused.
  EXPECT_NO_THROW(SceneFile::Parse("deep.prefab", nested(SceneFile::kMaxDepth)));
  const struct {
    std::string text;
    const char* where;
  } cases[] = {
      {nested(SceneFile::kMaxDepth + 1), "nested deeper than 256 levels"},
      {R"({"objects": [{}, {}]})", "t.prefab: objects: a template file holds exactly one root object"},
      {R"({"objects": []})", "t.prefab: objects: a template file holds exactly one root object"},
      {R"({"objects": [{"active": 1}]})", "t.prefab: objects[0].active: not a boolean"},
      {R"({"objects": [{"rotation": [1, 2]}]})", "t.prefab: objects[0].rotation: not an array of three numbers"},
      {R"({"objects": [{"children": {}}]})", "t.prefab: objects[0].children: not an array"},
      {R"({"objects": [{"children": [3]}]})", "t.prefab: objects[0].children[0]: not an object"},
  };
  for (const auto& c : cases) {
    try {
      // Only the nested text is longer than 1000 characters, so the length picks its file name.
      // Both names end in .prefab, which brings in the rule of exactly one root; a .scene file may
      // hold several.
      SceneFile::Parse(c.text.size() > 1000 ? "deep.prefab" : "t.prefab", c.text);
      ADD_FAILURE() << c.where;
    } catch (const SceneFileError& e) {
      // A substring is enough because the depth case states just the reason, not the place in
      // front of it.
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
    }
  }
}

TEST_F(TemplateTest, ASceneFileBuildsChildrenAndInactiveObjects) {
  const SceneFile file = SceneFile::Parse("s.scene", R"({"objects": [{"name": "R", "components": ["Camera"],
      "children": [{"name": "Off", "active": false, "components": ["Test.Marker"]}]}]})");
  file.Build();
  GameObject* root = GameObject::Find("R");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->childCount(), 1);
  EXPECT_FALSE(root->GetChild(0)->activeSelf());
  // The Marker is built on an inactive object, so its Awake is held back until SetActive(true)
  // below and then runs once.
  EXPECT_EQ(Marker::awakes, 0);
  root->GetChild(0)->SetActive(true);
  EXPECT_EQ(Marker::awakes, 1);
}

TEST_F(TemplateTest, MoveToSceneTakesRootsOfLoadedScenesOnly) {
  engine.RegisterScene("Other", {});
  engine.LoadScene("Other", LoadSceneMode::Additive);
  Scene* other = engine.GetSceneByName("Other");
  GameObject* root = GameObject::Create("Root");
  GameObject* child = GameObject::Create("Child");
  child->SetParent(root);
  GameObject* prefab = GameObject::CreateTemplate("T");
  LogCapture log;
  // Moving a root takes its children along, so child is in the other scene without being moved
  // itself.
  EXPECT_TRUE(engine.MoveGameObjectToScene(root, other));
  EXPECT_EQ(child->scene(), other);
  // The four refusals from here are a child, a template, the kept scene as destination and a null
  // object. Each returns false and logs one entry, which makes the count of 4.
  EXPECT_FALSE(engine.MoveGameObjectToScene(child, other));
  EXPECT_FALSE(engine.MoveGameObjectToScene(prefab, other));
  EXPECT_FALSE(engine.MoveGameObjectToScene(root, &engine.keptScene()));
  EXPECT_FALSE(engine.MoveGameObjectToScene(nullptr, other));
  EXPECT_EQ(log.Entries().size(), 4u);
}

TEST_F(TemplateTest, UnloadAssetRefusesSceneObjects) {
  GameObject* sceneObject = GameObject::Create("InScene");
  GameObject* prefab = GameObject::CreateTemplate("T");
  Texture2D texture(2, 2);
  // 16 bytes are 2 x 2 pixels at four bytes each. The data has to be there first, or the empty
  // check after unloading would prove nothing.
  ASSERT_TRUE(texture.LoadRawTextureData(std::vector<std::uint8_t>(16, 1)));
  // The counter runs on across tests, so it is compared with its value from before. The two
  // refused calls do not raise it; the template and the texture do.
  const int before = Resources::unloadAssetCount();
  LogCapture log;
  EXPECT_FALSE(Resources::UnloadAsset(sceneObject));
  EXPECT_FALSE(Resources::UnloadAsset(sceneObject->AddComponent<Camera>()));
  EXPECT_FALSE(sceneObject->IsDestroyed());
  EXPECT_EQ(log.Entries().size(), 2u);
  EXPECT_TRUE(Resources::UnloadAsset(prefab));
  EXPECT_TRUE(prefab->IsDestroyed());
  // The texture lives on the stack: unloading empties its data, and the object itself remains
  // usable afterwards.
  EXPECT_TRUE(Resources::UnloadAsset(&texture));
  EXPECT_TRUE(texture.GetRawTextureData().empty());
  EXPECT_EQ(Resources::unloadAssetCount(), before + 2);
  const int clears = Caching::clearCacheCount();
  EXPECT_TRUE(Caching::ClearCache());
  EXPECT_EQ(Caching::clearCacheCount(), clears + 1);
}

TEST(Texture2DTest, RawDataShorterThanTheFormatNeedsIsRefused) {
  // RGBA32 takes four bytes a pixel, so 4 x 4 needs 64, and the mips 2 x 2 and 1 x 1 add 16 and 4.
  // ASTC_5x5 takes 16 bytes per block, with partial blocks rounded up: 6 x 11 is 2 x 3 blocks, or
  // 96 bytes. A 10 x 10 with mips has 4 blocks, then one each for 5, 2 and 1 pixels, or 112 bytes.
  const struct {
    int width, height;
    TextureFormat format;
    bool mips;
    std::size_t needed;
  } cases[] = {
      {4, 4, TextureFormat::RGBA32, false, 64},
      {4, 4, TextureFormat::RGBA32, true, 64 + 16 + 4},
      {5, 5, TextureFormat::ASTC_5x5, false, 16},
      {6, 11, TextureFormat::ASTC_5x5, false, 2 * 3 * 16},
      {10, 10, TextureFormat::ASTC_5x5, true, 4 * 16 + 16 + 16 + 16},
  };
  for (const auto& c : cases) {
    Texture2D texture(c.width, c.height, c.format, c.mips);
    EXPECT_EQ(texture.RawDataSize(), c.needed) << c.width << "x" << c.height;
    LogCapture log;
    // One byte short is refused with one log entry and leaves the data empty.
    EXPECT_FALSE(texture.LoadRawTextureData(std::vector<std::uint8_t>(c.needed - 1)));
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(texture.GetRawTextureData().empty());
    // Surplus bytes are accepted but not kept: needed + 3 go in and needed are stored.
    EXPECT_TRUE(texture.LoadRawTextureData(std::vector<std::uint8_t>(c.needed + 3, 7)));
    EXPECT_EQ(texture.GetRawTextureData().size(), c.needed);
  }
  Texture2D texture(1, 1);
  texture.SetWrapMode(TextureWrapMode::Clamp);
  texture.Apply();
  EXPECT_EQ(texture.wrapMode(), TextureWrapMode::Clamp);
  EXPECT_EQ(texture.applyCount(), 1);
}

TEST(ApplicationTest, PlatformIsAndroidUnlessATestSetsIt) {
  EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
  Application::SetPlatform(RuntimePlatform::IPhonePlayer);
  EXPECT_EQ(Application::platform(), RuntimePlatform::IPhonePlayer);
  // Platform and reachability are process-wide, so both are set back after their check; otherwise
  // later tests would see the changed values.
  Application::SetPlatform(RuntimePlatform::Android);
  Application::SetInternetReachability(NetworkReachability::NotReachable);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
  Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace
}  // namespace platform::engine
