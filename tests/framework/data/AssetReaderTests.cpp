/*
 * Reads JSON text into typed object graphs and checks both the objects and the error lines.
 * Classes are chosen by "$type" and objects are shared through "$id" and "$ref", so many checks
 * compare pointers rather than values. The fixture registers a small class family, and its Read
 * helper parses under a fixed file name, which starts each expected error line, followed by the
 * JSON path and the reason. A fault inside a field leaves the rest of the root loaded, while a
 * fault in the root itself gives no object. The deep cases generate their text with helper
 * functions.
 */
#include "framework/data/AssetReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/data/JsonConfig.h"
#include "platform/engine/Debug.h"

namespace {

using fw::AssetReader;
using fw::AssetRef;

// The declared type of the reference fields below. It has no fields of its own, which is why
// Circle and Box do not call its JsonFields.
struct Shape : fw::JsonSerializable {
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};
struct Circle : Shape {
  float radius = 0.0f;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    // The name given here is the JSON key and also the path part in error lines, as in $.a.radius.
    v("radius", self.radius);
  }
};
struct Box : Shape {
  float width = 0.0f;
  // A reference to the base class, so boxes can hold boxes, share a circle or even name
  // themselves.
  AssetRef<Shape> inner;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("width", self.width);
    v("inner", self.inner);
  }
};
struct Holder : fw::JsonSerializable {
  AssetRef<Shape> a;
  AssetRef<Shape> b;
  std::vector<AssetRef<Shape>> list;
  std::int32_t count = 0;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("a", self.a);
    v("b", self.b);
    v("list", self.list);
    v("count", self.count);
  }
};

class AssetReaderTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite. Doing this before each test would register the same names
  // again, and the registry refuses a name already taken with a logic_error.
  static void SetUpTestSuite() {
    fw::ClassRegistry::Register<Shape>("AssetReaderTest.Shape");
    fw::ClassRegistry::Register<Circle, Shape>("AssetReaderTest.Circle");
    fw::ClassRegistry::Register<Box, Shape>("AssetReaderTest.Box");
    fw::ClassRegistry::Register<Holder>("AssetReaderTest.Holder");
  }

  // Clears the errors first, so a test that calls it in a loop sees only the lines of the latest
  // read. The result is null when the root cannot be made.
  std::shared_ptr<Holder> Read(const std::string& text) {
    errors.clear();
    return AssetReader::Read<Holder>("content/holder.json", text, &errors);
  }

  platform::engine::LogCapture log;
  std::vector<std::string> errors;
};

TEST_F(AssetReaderTest, SharedObjectsKeepTheirIdentityWhereverTheyAreNamed) {
  // The first reference comes before the object it names.
  auto holder = Read(R"({"$type": "AssetReaderTest.Holder", "count": 3,
      "a": {"$ref": "c1"},
      "list": [{"$type": "AssetReaderTest.Circle", "$id": "c1", "radius": 2},
               {"$type": "AssetReaderTest.Box", "width": 3, "inner": {"$ref": "c1"}}],
      "b": {"$ref": "c1"}})");
  ASSERT_TRUE(holder);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(holder->list.size(), 2u);
  auto* circle = dynamic_cast<Circle*>(holder->list[0].get());
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->radius, 2.0f);
  // Field "a" named c1 before the text defined it, so equal pointers here show that a forward
  // reference reaches the same object and not a second copy.
  EXPECT_EQ(holder->a.get(), circle);
  EXPECT_EQ(holder->b.get(), circle);
  auto* box = dynamic_cast<Box*>(holder->list[1].get());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->inner.get(), circle);
  EXPECT_EQ(holder->count, 3);
}

TEST_F(AssetReaderTest, AnUnknownTypeIsNamedWithFileAndPathAndTheRestLoads) {
  auto holder = Read(R"({"$type": "AssetReaderTest.Holder",
      "a": {"$type": "AssetReaderTest.Triangle", "corners": 3},
      "b": {"$type": "AssetReaderTest.Circle", "radius": 1}, "count": 4})");
  ASSERT_TRUE(holder);
  EXPECT_FALSE(holder->a);
  ASSERT_TRUE(holder->b);
  EXPECT_EQ(holder->count, 4);
  // Exactly one line: the "corners" field of the unknown class adds no error of its own.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "content/holder.json: $.a: unknown type \"AssetReaderTest.Triangle\"");
  ASSERT_FALSE(log.Entries().empty());
  EXPECT_EQ(log.Entries().back().message, errors[0]);
}

TEST_F(AssetReaderTest, AnAuthoredFileWithASharedObjectAndAnUnknownTypeLoadsAllElse) {
  const std::string path = std::string(CLIENT_TEST_DATA) + "/shared_shape_and_unknown_type.json";
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  errors.clear();
  // The error line carries the name passed here, not the path the file was opened with.
  auto holder = AssetReader::Read<Holder>("shared_shape_and_unknown_type.json", text.str(), &errors);
  ASSERT_TRUE(holder);
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "shared_shape_and_unknown_type.json: $.b: unknown type \"AssetReaderTest.Hexagon\""}));
  EXPECT_FALSE(holder->b);
  ASSERT_EQ(holder->list.size(), 2u);
  EXPECT_EQ(holder->list[0].get(), holder->a.get());
  EXPECT_EQ(static_cast<Box*>(holder->list[1].get())->inner.get(), holder->a.get());
  EXPECT_EQ(holder->count, 2);
}

struct BadAsset {
  const char* what;
  const char* text;
  const char* error;  // the one expected error line after the file name
};

TEST_F(AssetReaderTest, BadFieldsAreReportedAndLeaveTheOtherFieldsLoaded) {
  const BadAsset cases[] = {
      {"a class outside the field's base", R"({"a": {"$type": "AssetReaderTest.Holder"}})",
       "$.a: AssetReaderTest.Holder is not a AssetReaderTest.Shape"},
      {"an object without a type", R"({"a": {"radius": 1}})", "$.a: the object names no \"$type\""},
      {"a reference to no object", R"({"a": {"$ref": "zz"}})", "$.a: no object has \"$id\" \"zz\""},
      {"a value of the wrong kind", R"({"a": {"$type": "AssetReaderTest.Circle", "radius": "big"}})",
       "$.a.radius: expected number"},
      {"a field the class does not have", R"({"a": {"$type": "AssetReaderTest.Circle", "radius": 1, "colour": 2}})",
       "$.a.colour: AssetReaderTest.Circle has no field \"colour\""},
      {"an object naming itself",
       R"({"a": {"$type": "AssetReaderTest.Box", "$id": 7, "inner": {"$ref": 7}}})",
       "$.a.inner: the object of \"$id\" 7 refers back to itself"},
      {"a shared object of the wrong class",
       R"({"list": [{"$type": "AssetReaderTest.Holder", "$id": 1}], "a": {"$ref": 1}})",
       "$.a: the object of \"$id\" 1 is a AssetReaderTest.Holder, not a AssetReaderTest.Shape"},
  };
  for (const BadAsset& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.text;
    // Index 1 is just after the opening brace, so {"a": ...} becomes a full Holder whose "count"
    // is 9. That count then proves that the rest of the root loaded despite the bad field.
    text.insert(1, R"("$type": "AssetReaderTest.Holder", "count": 9, )");
    auto holder = Read(text);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->count, 9);
    const std::string expected = std::string("content/holder.json: ") + c.error;
    // The line may stand anywhere in the list, so further errors from the same text do not fail a
    // case.
    EXPECT_NE(std::find(errors.begin(), errors.end(), expected), errors.end()) << ::testing::PrintToString(errors);
  }
}

TEST_F(AssetReaderTest, AnAssetThatCannotBeMadeGivesNone) {
  // In order: text that does not parse, a root that is no object, a registered class that is not a
  // Holder, and a root without "$type".
  const char* texts[] = {"{not json", R"([1, 2])", R"({"$type": "AssetReaderTest.Circle"})",
                         R"({"count": 1})"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Read(text));
    ASSERT_FALSE(errors.empty());
    EXPECT_TRUE(errors[0].starts_with("content/holder.json: ")) << errors[0];
  }
}

// Boxes inside boxes, the innermost at `depth` (the root is level 1, its field
// "a" level 2).
std::string NestedBoxes(size_t depth) {
  std::string text = R"({"$type": "AssetReaderTest.Holder", "count": 1, "a": )";
  // Adds depth - 2 boxes, then the circle. For depth 4, the boxes are at levels 2 and 3 and the
  // circle at level 4, and two braces close the boxes before the root's own.
  for (size_t level = 2; level < depth; ++level) text += R"({"$type": "AssetReaderTest.Box", "inner": )";
  text += R"({"$type": "AssetReaderTest.Circle"})";
  // The subtraction is unsigned, so depth must be at least 2.
  text += std::string(depth - 2, '}');
  return text + "}";
}

// Boxes in a list, each naming the next one's "$id", `count` deep.
std::string ChainedBoxes(size_t count) {
  std::string text = R"({"$type": "AssetReaderTest.Holder", "count": 1, "a": {"$ref": 0}, "list": [)";
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) text += ", ";
    text += R"({"$type": "AssetReaderTest.Box", "$id": )" + std::to_string(i) + R"(, "inner": )";
    // The last box holds null, which ends the chain. For a count of 2, box 0 refers to box 1 and
    // box 1 has an empty inner.
    text += i + 1 < count ? R"({"$ref": )" + std::to_string(i + 1) + "}}" : "null}";
  }
  return text + "]}";
}

// Names the value that sits `inners` boxes below field "a": 2 gives $.a.inner.inner. As "a" is
// level 2, a value at level 257 has 255 inners.
std::string InnerPath(size_t inners) {
  std::string path = "$.a";
  for (size_t i = 0; i < inners; ++i) path += ".inner";
  return path;
}

TEST_F(AssetReaderTest, ObjectsNestedPastTheCapAreAFieldErrorNamingThePath) {
  // The 256 is written out here and the 255 in the last case follows from it, so both must change
  // along with kMaxAssetDepth.
  const std::string tooDeep = ": the value is nested deeper than 256 levels";
  const struct {
    const char* what;
    std::string text;
    std::string error;  // the first one; empty: none
  } cases[] = {
      {"at the cap", NestedBoxes(fw::kMaxAssetDepth), ""},
      {"one past the cap", NestedBoxes(fw::kMaxAssetDepth + 1), InnerPath(fw::kMaxAssetDepth - 1) + tooDeep},
      {"far past the cap", NestedBoxes(7000), InnerPath(fw::kMaxAssetDepth - 1) + tooDeep},
      {"references at the cap", ChainedBoxes(fw::kMaxAssetDepth - 1), ""},
      {"references past the cap", ChainedBoxes(2000), "$.list[255]" + tooDeep},
  };
  // A reference adds a level just as direct nesting does. Field "a" puts box 0 at level 2, so box
  // 254 is at level 256, the last one allowed, and box 255 is the first refused. That is why a
  // chain of 255 boxes loads and one of 2000 fails at $.list[255].
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto holder = Read(c.text);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->count, 1);
    if (c.error.empty()) {
      EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
      EXPECT_TRUE(holder->a);
    } else {
      ASSERT_FALSE(errors.empty());
      // Only the first error is fixed; others may follow it. Depth 7000 reports the same path as
      // one past the cap, since the error belongs to the first level beyond it.
      EXPECT_EQ(errors.front(), "content/holder.json: " + c.error);
    }
  }
}

TEST_F(AssetReaderTest, AnIdOfDeeplyNestedValuesIsAnErrorAndTheRestLoads) {
  // Deep enough that handling the id with one call per level could exhaust the stack.
  constexpr size_t kLevels = 100000;
  const struct {
    const char* what;
    std::string id;
  } cases[] = {
      {"arrays", std::string(kLevels, '[') + std::string(kLevels, ']')},
      {"objects", [] {
         std::string id;
         for (size_t i = 0; i < kLevels; ++i) id += R"({"k":)";
         // The innermost object needs some value, so a 1 closes the nest. The array form needs
         // none, because an empty array is already complete.
         return id + "1" + std::string(kLevels, '}');
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = R"({"$type": "AssetReaderTest.Holder", "count": 9, "a": {"$type": "AssetReaderTest.Circle", "$id": )" +
                             c.id + R"(}, "b": {"$type": "AssetReaderTest.Circle", "radius": 2}})";
    auto holder = Read(text);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->count, 9);
    EXPECT_FALSE(holder->a);
    ASSERT_TRUE(holder->b);
    EXPECT_EQ(static_cast<Circle&>(*holder->b).radius, 2.0f);
    // Comparing the whole list shows that the bad id gives one line, not one per level, and that
    // "b" adds none.
    EXPECT_EQ(errors, std::vector<std::string>{"content/holder.json: $.a: \"$id\" must be a text or an integer"});
  }
}

TEST_F(AssetReaderTest, WrittenAssetsReadBackWithTheSameSharing) {
  auto holder = std::make_shared<Holder>();
  auto circle = std::make_shared<Circle>();
  circle->radius = 1.5f;
  holder->a = circle;
  holder->b = circle;
  // The same circle now stands in three places, so the written text has to express the sharing.
  // The new box has an empty inner, which must read back without an error.
  holder->list = {std::make_shared<Box>(), circle};
  const std::string text = AssetReader::Write(holder).dump();
  auto again = Read(text);
  ASSERT_TRUE(again) << text;
  EXPECT_TRUE(errors.empty());
  ASSERT_TRUE(again->a);
  // Pointer equality matters here: three equal circles would pass a comparison of radius alone.
  EXPECT_EQ(again->a.get(), again->b.get());
  EXPECT_EQ(again->list[1].get(), again->a.get());
  EXPECT_EQ(static_cast<Circle*>(again->a.get())->radius, 1.5f);
  EXPECT_NE(dynamic_cast<Box*>(again->list[0].get()), nullptr);
}

TEST_F(AssetReaderTest, APolymorphicFieldInsideConfigContentReadsLikeAnyField) {
  // The root's class comes from the first argument, so the content has no "$type" at the top, but
  // the field inside still needs one.
  fw::JsonConfig good("AssetReaderTest.Holder", R"({"a": {"$type": "AssetReaderTest.Circle", "radius": 4}})");
  auto holder = good.NewObject<Holder>();
  ASSERT_TRUE(holder);
  ASSERT_TRUE(holder->a);
  EXPECT_EQ(static_cast<Circle*>(holder->a.get())->radius, 4.0f);

  fw::JsonConfig bad("AssetReaderTest.Holder", R"({"a": {"$type": "AssetReaderTest.Triangle"}})");
  // Stricter than AssetReader: an unknown type in one field makes the whole object fail.
  EXPECT_FALSE(bad.NewObject<Holder>());
}

}  // namespace
