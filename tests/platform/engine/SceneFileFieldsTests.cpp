// Fields set in a scene file reach the reader their component type registered,
// right after the component is added; fields no reader can take are refused
// when the file is read.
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

class SceneFileFieldsTest : public ::testing::Test {
 protected:
  SceneFileFieldsTest() {
    SceneFile::RegisterComponent(
        "Test.Marker", [](GameObject& o) { o.AddComponent<Marker>(); },
        [](GameObject& o, std::string_view file, std::string_view fields) {
          Marker* marker = o.GetComponent<Marker>();
          marker->fields = std::string(fields);
          marker->file = std::string(file);
        });
    SceneFile::RegisterComponent("Test.Plain", [](GameObject& o) { o.AddComponent<Marker>(); });
  }
  Engine engine{std::make_unique<VirtualClock>()};
};

TEST_F(SceneFileFieldsTest, TheReaderGetsTheComponentsFieldsAndTheFile) {
  const SceneFile file = SceneFile::Parse("Stage.scene", R"({"objects": [
    {"name": "a", "components": ["Test.Marker"], "fields": {"Test.Marker": {"speed": 2}}},
    {"name": "b", "components": ["Test.Marker"]}]})");
  file.Build();
  const Marker* a = GameObject::Find("a")->GetComponent<Marker>();
  EXPECT_EQ(nlohmann::json::parse(a->fields), nlohmann::json::parse(R"({"speed": 2})"));
  EXPECT_EQ(a->file, "Stage.scene");
  EXPECT_TRUE(GameObject::Find("b")->GetComponent<Marker>()->fields.empty());
}

TEST_F(SceneFileFieldsTest, FieldsNoReaderCanTakeAreRefused) {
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
      ADD_FAILURE() << c.text;
    } catch (const SceneFileError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

}  // namespace
}  // namespace platform::engine
