// Records read from script tables: every key is found whatever the table's
// shape, names too long for the interpreter to share are matched by their
// text, and what names no field is refused after the fields were read.
#include "framework/data/RecordLua.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/lua/LuaEnv.h"
#include "support/ScriptFixture.h"

namespace {

struct Inner {
  float value = 0.0f;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("value", self.value);
  }
};

struct Wide {
  std::string name;
  int count = 0;
  // Longer than any text the interpreter shares between its strings.
  float aFieldWhoseNameIsLongerThanTheInterpreterInterns = 0.0f;
  Inner inner;
  int first = 0;
  int second = 0;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("name", self.name);
    v("count", self.count);
    v("aFieldWhoseNameIsLongerThanTheInterpreterInterns", self.aFieldWhoseNameIsLongerThanTheInterpreterInterns);
    v("inner", self.inner);
    // One key read into two fields.
    v("both", self.first);
    v("both", self.second);
  }
};

class LuaFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env = platform::lua::LuaEnv::Create();
    env->Class<Wide>("test.Wide").Function("Read", [this](const fw::RecordTable<Wide>& table) { read = table.value; });
  }
  std::string Failure(std::string_view chunk) {
    auto result = env->DoString(chunk, "test");
    return result.ok() ? std::string("(no error)") : result.error().message;
  }

  std::unique_ptr<platform::lua::LuaEnv> env;
  Wide read;
};

TEST_F(LuaFieldsTest, EveryFieldIsFoundWhateverTheTablesShape) {
  // Built field by field in another order, with the long name made at run
  // time (a text of its own, not the one the program keeps), and after other
  // states read the same class.
  for (int round = 0; round < 2; ++round) {
    auto other = platform::lua::LuaEnv::Create();
    other->Class<Wide>("test.Wide").Function("Read", [](const fw::RecordTable<Wide>&) {});
    ASSERT_TRUE(fw::test::RunChunk(*other, "test.Wide.Read{ name = 'x', both = 1 }"));
    ASSERT_TRUE(fw::test::RunChunk(*env, R"(
      local t = { ['$type'] = 'test.Wide' }
      t.both = 7
      t.inner = { value = 0.5 }
      t['aFieldWhoseNameIsLonger' .. 'ThanTheInterpreterInterns'] = 2.5
      t.count = 3
      t.name = 'wide'
      test.Wide.Read(t))"));
    EXPECT_EQ(read.name, "wide");
    EXPECT_EQ(read.count, 3);
    EXPECT_EQ(read.aFieldWhoseNameIsLongerThanTheInterpreterInterns, 2.5f);
    EXPECT_EQ(read.inner.value, 0.5f);
    EXPECT_EQ(read.first, 7);
    EXPECT_EQ(read.second, 7);
  }
  // Fields the table leaves out keep their defaults.
  ASSERT_TRUE(fw::test::RunChunk(*env, "test.Wide.Read{ count = 4 }"));
  EXPECT_EQ(read.count, 4);
  EXPECT_EQ(read.name, "");
  EXPECT_EQ(read.first, 0);
}

TEST_F(LuaFieldsTest, KeysNamingNoFieldAreRefusedAfterTheFields) {
  struct Case {
    const char* chunk;
    const char* expected;
  };
  const Case cases[] = {
      {"test.Wide.Read{ count = 1, [1] = 2 }", "record.1: the record has no field \"1\""},
      // The first unknown key in sorted order, whatever order the table keeps.
      {"test.Wide.Read{ zeta = 1, count = 1, alpha = 2, [true] = 3 }", "record.alpha: the record has no field \"alpha\""},
      {"test.Wide.Read{ inner = { value = 1, extra = 2 } }", "record.inner.extra: the record has no field \"extra\""},
      // A field's own error comes before the unknown keys.
      {"test.Wide.Read{ zeta = 1, count = 'many' }", "record.count: integer expected, got string"},
      {"test.Wide.Read{ aFieldWhoseNameIsLongerThanTheInterpreterIntern = 1 }",
       "the record has no field \"aFieldWhoseNameIsLongerThanTheInterpreterIntern\""},
  };
  for (const Case& c : cases) {
    const std::string message = Failure(c.chunk);
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.chunk << "\n  gave: " << message;
  }
}

}  // namespace
