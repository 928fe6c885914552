// Fields set in a scene file reach the reader their component type registered
// before any component of the file wakes; fields no reader can take are
// refused when the file is read.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"

namespace platform::engine {
namespace {

struct Marker : Component {
  std::string fields;
  std::string file;
};

// Notes in Awake what its fields and its reference said by then.
struct Waker : Component {
  int speed = 0;
  ObjectRef<GameObject> target;
  // The starting values here and below can't come from Awake in these tests, so a component that
  // never woke differs from one that woke with speed 0 or without a target, which gives "(none)".
  int speedAtAwake = -1;
  std::string targetAtAwake = "(unset)";
  int awakeCount = 0;

 protected:
  void Awake() override {
    ++awakeCount;
    speedAtAwake = speed;
    targetAtAwake = target ? target.Get()->name() : "(none)";
  }
};

class SceneFileFieldsTest : public ::testing::Test {
 protected:
  SceneFileFieldsTest() {
    SceneFile::RegisterComponent(
        "Test.Waker", [](GameObject& o) { o.AddComponent<Waker>(); },
        [](GameObject& o, std::string_view, std::string_view fields) {
          const nlohmann::json j = nlohmann::json::parse(fields);
          Waker* waker = o.GetComponent<Waker>();
          // A speed left out of the fields reads as 0, and a missing target leaves the reference
          // empty.
          waker->speed = j.value("speed", 0);
          if (!j.contains("target")) return;
          // The reference is found only after this reader returns, so the callback holds an
          // ObjectRef and checks it before writing to the component.
          ObjectRef<Waker> held(waker);
          SceneFile::ResolveLater(o, j["target"].get<std::string>(), [held](GameObject* found) {
            if (Waker* w = held.Get()) w->target = found;
          });
        });
    SceneFile::RegisterComponent(
        "Test.Marker", [](GameObject& o) { o.AddComponent<Marker>(); },
        [](GameObject& o, std::string_view file, std::string_view fields) {
          Marker* marker = o.GetComponent<Marker>();
          marker->fields = std::string(fields);
          marker->file = std::string(file);
        });
    // Adds the same Marker type under a name registered without a reader, so fields given to this
    // name have nowhere to go and are refused.
    SceneFile::RegisterComponent("Test.Plain", [](GameObject& o) { o.AddComponent<Marker>(); });
  }
  // As a member with an initializer, the engine is built before the constructor body registers the
  // components.
  Engine engine{std::make_unique<VirtualClock>()};
};

TEST_F(SceneFileFieldsTest, TheReaderGetsTheComponentsFieldsAndTheFile) {
  const SceneFile file = SceneFile::Parse("Stage.scene", R"({"objects": [
    {"name": "a", "components": ["Test.Marker"], "fields": {"Test.Marker": {"speed": 2}}},
    {"name": "b", "components": ["Test.Marker"]}]})");
  file.Build();
  const Marker* a = GameObject::Find("a")->GetComponent<Marker>();
  // Both sides are parsed before they are compared, so spacing in the text handed to the reader
  // doesn't matter.
  EXPECT_EQ(nlohmann::json::parse(a->fields), nlohmann::json::parse(R"({"speed": 2})"));
  EXPECT_EQ(a->file, "Stage.scene");
  EXPECT_TRUE(GameObject::Find("b")->GetComponent<Marker>()->fields.empty());
}

// References to objects later in the file, and deeper, are set too; an
// inactive object's component waits and a template's never wakes.
TEST_F(SceneFileFieldsTest, EveryAwakeOfAFileSeesItsFieldsAndReferences) {
  // Here the fields stand beside $type within the component's own entry, the other form to the
  // separate fields object used above. The target path starts at the tree's root and not at the
  // object that names it: Later/Deep is found from Root, although First holds the reference.
  const char* text = R"({"objects": [{"name": "Root", "children": [
    {"name": "First", "components": [{"$type": "Test.Waker", "speed": 3, "target": "Later/Deep"}]},
    {"name": "Asleep", "active": false, "components": [{"$type": "Test.Waker", "speed": 4}]},
    {"name": "Later", "children": [{"name": "Deep"}]}]}]})";
  SceneFile::Parse("Stage.scene", text).Build();
  const Waker* first = GameObject::Find("First")->GetComponent<Waker>();
  // Exactly one Awake, and it saw the target, so waking waits until the whole file is built and
  // its references are set.
  EXPECT_EQ(first->awakeCount, 1);
  EXPECT_EQ(first->speedAtAwake, 3);
  EXPECT_EQ(first->targetAtAwake, "Deep");
  EXPECT_TRUE(GameObject::Find("Root")->activeSelf());
  GameObject* asleep = GameObject::Find("Root")->transform().Find("Asleep")->gameObject();
  EXPECT_EQ(asleep->GetComponent<Waker>()->awakeCount, 0);
  // Activating the object wakes its component at once, without a frame, and the speed of 4 read
  // while building is already there.
  asleep->SetActive(true);
  EXPECT_EQ(asleep->GetComponent<Waker>()->speedAtAwake, 4);

  GameObject* made = SceneFile::Parse("Stage.prefab", text).BuildTemplate();
  ASSERT_NE(made, nullptr);
  // The template reports itself active, yet its components stay asleep, so activeSelf alone
  // doesn't tell whether Awake has run.
  EXPECT_TRUE(made->activeSelf());
  EXPECT_EQ(made->transform().Find("First")->gameObject()->GetComponent<Waker>()->awakeCount, 0);
}

TEST_F(SceneFileFieldsTest, FieldsNoReaderCanTakeAreRefused) {
  // Each row pairs a file with the whole message expected. The message gives the file name and
  // then the path to the offending value, so a change of wording or path format has to be made
  // here too.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"objects": [{"components": ["Test.Marker"], "fields": 3}]})", "s.scene: objects[0].fields: not an object"},
      {R"({"objects": [{"components": ["Test.Marker"], "fields": {"Camera": {}}}]})",
       "s.scene: objects[0].fields.Camera: the object has no component 'Camera'"},
      {R"({"objects": [{"components": ["Test.Plain"], "fields": {"Test.Plain": {}}}]})",
       "s.scene: objects[0].fields.Test.Plain: component 'Test.Plain' takes no fields"},
      {R"({"objects": [{"components": ["Test.Marker"], "fields": {"Test.Marker": [1]}}]})",
       "s.scene: objects[0].fields.Test.Marker: not an object"},
  };
  for (const auto& c : cases) {
    try {
      SceneFile::Parse("s.scene", c.text);
      // Reached only when Parse accepts the text, since a refusal throws; this keeps a missing
      // error from passing unnoticed.
      ADD_FAILURE() << c.text;
    } catch (const SceneFileError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

}  // namespace
}  // namespace platform::engine
