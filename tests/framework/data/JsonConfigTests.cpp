/*
 * Tests configs that pair a class name with a JSON text, from which objects are made through the
 * class registry on request. SetObject and the object constructors fill the pair, and NewObject,
 * GetObject and GetObjectWithCache turn it back into objects. JsonStruct keeps such configs beside
 * separate lists of keys, and several tests put those lists out of step on purpose. The registry
 * is shared by the whole process, so the test classes are registered once, before the first test
 * body needs them. Calls that fail mostly return null, with the reason read from the captured log.
 */
#include "framework/data/JsonConfig.h"
#include "framework/data/JsonConfigOf.h"

#include <gtest/gtest.h>

#include "framework/data/ObjectTypeInfo.h"
#include "platform/engine/Debug.h"

namespace {

using fw::ClassRegistry;
using fw::JsonConfig;
using fw::JsonSerializable;
using fw::JsonStruct;
using fw::ObjectTypeInfo;
using platform::engine::LogCapture;

enum class Element : std::int32_t { Fire = 1, Ice = 2 };

// Abstract because of Strength, so it can be registered and serve as a base, but no object of it
// can be made.
struct Effect : JsonSerializable {
  std::string name;
  virtual int Strength() const = 0;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("name", self.name);
  }
};

struct Damage : Effect {
  float amount = 0.0f;
  Element element = Element::Fire;
  std::vector<std::int32_t> targets;
  // The cast drops the fraction: the sample's 12.5 gives 12, the value later tests expect.
  int Strength() const override { return static_cast<int>(amount); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    // The base's fields are visited only through this call; without it "name" would be neither
    // written nor read for a Damage.
    Effect::JsonFields(self, v);
    v("amount", self.amount);
    v("element", self.element);
    v("targets", self.targets);
  }
};

struct Heal : Effect {
  std::int32_t amount = 0;
  int Strength() const override { return amount; }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    Effect::JsonFields(self, v);
    v("amount", self.amount);
  }
};

struct Unrelated : JsonSerializable {
  std::int32_t x = 0;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("x", self.x);
  }
};

// Holds a config and a JsonStruct, so that a config's content can itself carry other configs.
struct Holder : JsonSerializable {
  JsonConfig effect;
  JsonStruct extras;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("effect", self.effect);
    v("extras", self.extras);
  }
};

// The classes of these tests, registered once per process.
void RegisterTestClasses() {
  // A static local is initialised once, so the calls from each test's SetUp register nothing
  // again. A second registration of these names would throw.
  static const bool done = [] {
    ClassRegistry::Register<Effect>("Test.Effect");
    ClassRegistry::Register<Damage, Effect>("Test.Damage");
    // The last argument is the display name that ObjectTypeInfo lists. Damage is registered
    // without one and is listed by the last part of its name.
    ClassRegistry::Register<Heal, Effect>("Test.Heal", "Healing");
    ClassRegistry::Register<Unrelated>("Test.Unrelated");
    ClassRegistry::Register<Holder>("Test.Holder");
    return true;
  }();
  (void)done;
}

class JsonConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestClasses(); }
  // Each field differs from its default and the targets are unsorted, so a lost field or a changed
  // order shows up in a comparison.
  static Damage SampleDamage() {
    Damage d;
    d.name = "burn";
    d.amount = 12.5f;
    d.element = Element::Ice;
    d.targets = {3, 1, 2};
    return d;
  }
};

TEST_F(JsonConfigTest, RoundTripKeepsClassAndFields) {
  const JsonConfig config(SampleDamage());
  EXPECT_EQ(config.type, "Test.Damage");
  EXPECT_TRUE(config.HasContent());
  EXPECT_EQ(config.GetJsonType(), ClassRegistry::Of<Damage>());
  const std::unique_ptr<Effect> made = config.NewObject<Effect>();
  ASSERT_TRUE(made);
  const auto* damage = dynamic_cast<const Damage*>(made.get());
  ASSERT_NE(damage, nullptr);
  EXPECT_EQ(damage->name, "burn");
  EXPECT_EQ(damage->amount, 12.5f);
  EXPECT_EQ(damage->element, Element::Ice);
  EXPECT_EQ(damage->targets, (std::vector<std::int32_t>{3, 1, 2}));
}

TEST_F(JsonConfigTest, NestedConfigsAndStructsRoundTrip) {
  Holder holder;
  holder.effect.SetObject(SampleDamage());
  Heal heal;
  heal.amount = 7;
  holder.extras.AddData("heal", heal);
  holder.extras.AddListData("chain", heal);
  const JsonConfig config(holder);
  const auto back = config.NewObject<Holder>();
  ASSERT_TRUE(back);
  // The nested config still knows its class, so Strength runs Damage's version and gives 12.
  EXPECT_EQ(back->effect.NewObject<Effect>()->Strength(), 12);
  ASSERT_NE(back->extras.GetData("heal"), nullptr);
  EXPECT_EQ(back->extras.GetData("heal")->NewObject<Heal>()->amount, 7);
  ASSERT_NE(back->extras.GetListData("chain"), nullptr);
  EXPECT_EQ(back->extras.GetListData("chain")->size(), 1u);
}

TEST_F(JsonConfigTest, WithoutContentNothingIsMade) {
  Heal target;
  target.amount = 5;
  // No type and no content, a type without content, and content without a type: each counts as
  // having no content, so the target keeps its 5 even though the last text names an amount.
  for (const JsonConfig& empty : {JsonConfig(), JsonConfig("Test.Heal", ""), JsonConfig("", "{\"amount\":1}")}) {
    EXPECT_FALSE(empty.HasContent());
    empty.GetObject(&target);
    EXPECT_EQ(target.amount, 5);
    EXPECT_EQ(empty.NewObject<Effect>(), nullptr);
  }
  EXPECT_EQ(JsonConfig().GetJsonType(), nullptr);
}

TEST_F(JsonConfigTest, GetObjectOverwritesOnlyTheNamedFields) {
  Damage target = SampleDamage();
  // The text names only "amount", so 3 replaces 12.5 and the name survives.
  JsonConfig("Test.Damage", R"({"amount": 3})").GetObject(&target);
  EXPECT_EQ(target.amount, 3.0f);
  EXPECT_EQ(target.name, "burn");
}

struct RefusedCase {
  const char* type;
  const char* content;
  const char* message;
};

// The rows fail at different stages: unknown class, wrong base, abstract class, unparsable text,
// then wrong values. The index in targets[1] counts from zero, and 1e12 is beyond the 32-bit
// maximum of 2147483647, so it is refused rather than wrapped.
const RefusedCase kRefused[] = {
    {"Test.Missing", "{}", "JsonConfig.GetObject: no this type: Test.Missing"},
    {"Test.Unrelated", R"({"x": 1})", "JsonConfig.GetObject: Test.Unrelated is not a Test.Effect"},
    {"Test.Effect", "{}", "JsonConfig.GetObject: Test.Effect cannot be created"},
    {"Test.Heal", "{not json", "JsonConfig.GetObject: bad content for Test.Heal"},
    {"Test.Damage", R"({"targets": [1, "two"]})", "$.targets[1]: expected integer"},
    {"Test.Heal", R"({"amount": 1e12})", "$.amount: expected integer"},
};

TEST_F(JsonConfigTest, OnlySubclassesOfTheExpectedBaseAreMade) {
  for (const RefusedCase& c : kRefused) {
    // Made anew for each row, so the count of one entry below covers that row alone.
    LogCapture log;
    EXPECT_EQ(JsonConfig(c.type, c.content).NewObject<Effect>(), nullptr) << c.type;
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u) << c.type;
    EXPECT_EQ(entries[0].type, platform::engine::LogType::Error);
    EXPECT_NE(entries[0].message.find(c.message), std::string::npos) << entries[0].message;
  }
  EXPECT_NE(JsonConfig("Test.Unrelated", R"({"x": 1})").NewObject<JsonSerializable>(), nullptr)
      << "any registered class serves when nothing narrower is expected";
}

TEST_F(JsonConfigTest, CacheIsKeptAfterSuccessAndRetriedAfterFailure) {
  // The class is unknown at first. That failure must not be remembered, or correcting only the
  // type below would still give null.
  JsonConfig config("Test.Nothing", R"({"amount": 4})");
  {
    LogCapture log;
    EXPECT_EQ(config.GetObjectWithCache<Effect>(), nullptr);
  }
  config.type = "Test.Heal";
  Effect* first = config.GetObjectWithCache<Effect>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Strength(), 4);
  config.SetObject(SampleDamage());
  // The config now describes a Damage, yet the cached Heal comes back. Code that needs an object
  // of the current text has to call NewObject.
  EXPECT_EQ(config.GetObjectWithCache<Effect>(), first) << "the cache outlives new texts";
  EXPECT_EQ(JsonConfig(config).m_cache, nullptr) << "a copy does not share the cache";
}

TEST_F(JsonConfigTest, AddDataReplacesAndAddListDataAppends) {
  JsonStruct s;
  Heal heal;
  heal.amount = 1;
  s.AddData("a", heal);
  heal.amount = 2;
  // The returned reference is to the stored entry, so reading through it shows the new amount of 2
  // while the number of entries stays 1.
  JsonConfig& replaced = s.AddData("a", heal);
  EXPECT_EQ(s.fileds.size(), 1u);
  EXPECT_EQ(replaced.NewObject<Heal>()->amount, 2);

  s.AddListData("l", heal);
  // One list may mix classes. The key is recorded on the first append only, so "l" appears once
  // below although it holds two configs.
  s.AddListData("l", SampleDamage());
  s.AddListData("m", heal);
  EXPECT_EQ(s.listfFiledKeys, (std::vector<std::string>{"l", "m"}));
  EXPECT_EQ(s.GetListData("l")->size(), 2u);
  EXPECT_EQ(s.GetListData("m")->size(), 1u);
  EXPECT_EQ(s.GetListData("n"), nullptr);
  EXPECT_EQ(s.GetData("n"), nullptr);
}

TEST_F(JsonConfigTest, LaterDuplicateKeyWins) {
  JsonStruct s;
  // Keys and configs pair up by position, so the second "k" belongs to index 1.
  s.filedKeys = {"k", "k"};
  s.fileds = {JsonConfig("Test.Heal", "1"), JsonConfig("Test.Heal", "2")};
  std::int32_t index = -1;
  EXPECT_TRUE(s.GetFiledIndex("k", index));
  EXPECT_EQ(index, 1);
}

TEST_F(JsonConfigTest, UnequalListsAreReadOnlyAsFarAsBothGo) {
  JsonStruct s;
  s.filedKeys = {"a", "b", "c"};
  s.fileds = {JsonConfig("Test.Heal", "{}")};
  s.listfFiledKeys = {"x"};
  EXPECT_NE(s.GetData("a"), nullptr);
  EXPECT_EQ(s.GetData("b"), nullptr) << "a key without a value is not found";
  EXPECT_EQ(s.GetListData("x"), nullptr);

  LogCapture log;
  Heal heal;
  s.AddData("d", heal);
  // The unpaired keys "b" and "c" are dropped before "d" is added. Appending without that trim
  // would put the new config at index 1, under "b".
  EXPECT_EQ(s.filedKeys, (std::vector<std::string>{"a", "d"}));
  EXPECT_EQ(s.fileds.size(), 2u);
  EXPECT_NE(s.GetData("d"), nullptr);
  s.AddListData("y", heal);
  // Key "x" had no list at all, so the trim removes it and "y" takes the first place.
  EXPECT_EQ(s.listfFiledKeys, (std::vector<std::string>{"y"}));
  EXPECT_EQ(log.Entries().size(), 2u) << "each trim is logged";
}

TEST_F(JsonConfigTest, AbsentListsReadAsEmpty) {
  Holder holder;
  holder.extras.AddData("a", Heal());
  // The text has keys but no "fileds". The entry added above must go, unlike a field absent from
  // the top level of a text, which keeps its value.
  JsonConfig("Test.Holder", R"({"extras": {"filedKeys": ["a"]}})").GetObject(&holder);
  EXPECT_EQ(holder.extras.fileds.size(), 0u);
  EXPECT_EQ(holder.extras.GetData("a"), nullptr);
}

TEST_F(JsonConfigTest, ObjectTypeInfoListsConcreteSubclassesInOrder) {
  const auto& effect = *ClassRegistry::Of<Effect>();
  // Holds only while nothing earlier in the process has asked for Unrelated's infos. The names of
  // a base become available once its infos are computed, so the call for Effect's infos must come
  // before its names are read.
  EXPECT_FALSE(ObjectTypeInfo::GetObjectTypeNamesWithBaseType(*ClassRegistry::Of<Unrelated>()))
      << "names of a list never computed";
  const auto list = ObjectTypeInfo::GetObjectTypeInfosWithBaseType(effect);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], ClassRegistry::Of<Damage>());
  EXPECT_EQ(list[1], ClassRegistry::Of<Heal>());
  EXPECT_EQ(ObjectTypeInfo::GetObjectTypeNamesWithBaseType(effect), (std::vector<std::string>{"Damage", "Healing"}));
  EXPECT_EQ(ObjectTypeInfo::GetObjectTypeInfosWithBaseType(*ClassRegistry::Of<Heal>()).size(), 1u)
      << "a concrete base is its own first entry";
  ObjectTypeInfo::ClearObjInfoTemps();
  EXPECT_TRUE(ObjectTypeInfo::GetObjectTypeNamesWithBaseType(effect)) << "names stay after clearing";
}

TEST_F(JsonConfigTest, RegisteringANameTwiceIsAProgrammingError) {
  // A class local to this test that never gets registered: the first call throws because the name
  // is taken, and SetObject then throws because the class has no entry.
  struct Other : JsonSerializable {};
  EXPECT_THROW(ClassRegistry::Register<Other>("Test.Heal"), std::logic_error);
  EXPECT_THROW(JsonConfig().SetObject(Other()), std::logic_error);
}

}  // namespace

namespace {

using fw::JsonConfigOf;

TEST_F(JsonConfigTest, TheTypedFormMakesOnlyItsTypeAndNothingWithoutContent) {
  const JsonConfigOf<Effect> config(SampleDamage());
  EXPECT_EQ(config.type, "Test.Damage") << "the concrete class is named";
  const std::unique_ptr<Effect> made = config.GetObject();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->Strength(), 12);
  Damage target;
  // This overload fills an object the caller already has instead of making a new one.
  config.GetObject(&target);
  EXPECT_EQ(target.name, "burn");

  JsonConfigOf<Effect> empty;
  empty.type = "Test.Damage";
  EXPECT_FALSE(empty.HasContent());
  EXPECT_EQ(empty.GetObject(), nullptr);

  // Opened only now, so the entries checked below come from the unknown class and not from the
  // config without content.
  LogCapture log;
  JsonConfigOf<Effect> renamed;
  renamed.type = "Test.Gone";
  renamed.content = "{}";
  EXPECT_EQ(renamed.GetObject(), nullptr) << "a class that is not known fails";
  EXPECT_FALSE(log.Entries().empty());
}

TEST_F(JsonConfigTest, TypedGetDataGivesNoneForAnotherTypeAndForNoContent) {
  Unrelated unrelated;
  unrelated.x = 3;
  JsonStruct fields;
  // The lists are filled by hand, so the order of the configs must match the order of the keys set
  // below.
  fields.fileds.emplace_back(SampleDamage());
  fields.fileds.emplace_back(unrelated);
  fields.fileds.emplace_back("Test.Heal", "");
  fields.filedKeys = {"hit", "other", "blank"};
  const std::unique_ptr<Damage> hit = fields.GetData<Damage>("hit");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->amount, 12.5f);
  EXPECT_TRUE(fields.GetData<Effect>("hit")) << "a derived object is a T";
  // "other" holds content, but its class is no Effect. "blank" names the right class and has no
  // content. Both give null, as does a key that is absent.
  EXPECT_EQ(fields.GetData<Effect>("other"), nullptr);
  EXPECT_EQ(fields.GetData<Heal>("blank"), nullptr);
  EXPECT_EQ(fields.GetData<Damage>("missing"), nullptr);
}

}  // namespace
