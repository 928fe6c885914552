/*
 * Checks the value layer: the tagged GameDataValue, the Blackboard maps that store it, the chained
 * BlackboardContext look-ups, an exact float comparator and a sign-guarded integer counter. Cases
 * usually write one key and read it back through several typed getters, checking the results and
 * what a failed read leaves in its out parameter. The entity cases run on WorldFixture, because a
 * stored entity must stop being found once the world has disposed it and again once the engine has
 * freed it.
 */
#include <gtest/gtest.h>

#include "battle/agents/AgentEntity.h"
#include "battle/world/Blackboard.h"
#include "battle/world/EntityManager.h"
#include "battle/world/IntStateValue.h"
#include "battle/world/ValueComparator.h"
#include "battle/world/WorldFixture.h"

namespace GameLogic::test {
namespace {

using Type = GameDataValue::Type;

TEST(Blackboard, TypedReadsConvertThroughTheStoredView) {
  Blackboard<std::string> board;
  std::int32_t out = -1;

  board.SetValue("k", 7);
  EXPECT_EQ(board.GetFloat("k", 0), 7.0f);
  EXPECT_EQ(board.GetInt("k", 0), 7);
  EXPECT_TRUE(board.TryGetInt("k", out));
  EXPECT_EQ(out, 7);
  // The true passed as default is not returned here: defaults are for absent keys, and a present
  // value of another type reads as false.
  EXPECT_FALSE(board.GetBool("k", true));  // present, but not a Bool

  board.SetValue("k", 2.9f);
  EXPECT_EQ(board.GetInt("k", 0), 2);
  // TryGetInt is stricter than GetInt: a stored Float fails it, and the failure overwrites the 7
  // left in out with 0.
  EXPECT_FALSE(board.TryGetInt("k", out));
  EXPECT_EQ(out, 0);

  // Conversion cuts toward zero, so -2.9 gives -2; rounding down would give -3.
  board.SetValue("k", -2.9f);
  EXPECT_EQ(board.GetInt("k", 0), -2);

  // Even an Int is read back through a float. 16777217 is 2^24 + 1, the first whole number a float
  // cannot hold, so it comes back as 16777216.
  board.SetValue("k", 16777217);
  EXPECT_EQ(board.GetInt("k", 0), 16777216);

  board.SetValue("k", true);
  EXPECT_TRUE(board.GetBool("k", false));
  board.SetValue("k", float2{1.5f, -2.0f});
  EXPECT_EQ(board.GetFloat2("k", {}), (float2{1.5f, -2.0f}));
  // The unsigned type selects the EntityId tag; a plain 42 would be stored as an Int.
  board.SetValue("k", std::uint32_t{42});
  EXPECT_EQ(board.GetEntityId("k"), 42u);
  EXPECT_EQ(board.GetValue("k").type, Type::EntityId);
}

TEST(Blackboard, AbsentKeysGiveDefaultsAndNoMapIsMadeByReading) {
  Blackboard<std::string> board;
  // Starts as an Int so that the None below shows a failed TryGet resetting its out value.
  GameDataValue out(3);
  EXPECT_FALSE(board.HasValue("x"));
  EXPECT_EQ(board.GetInt("x", 5), 5);
  EXPECT_EQ(board.GetFloat("x", 1.5f), 1.5f);
  EXPECT_TRUE(board.GetBool("x", true));
  EXPECT_EQ(board.GetEntityId("x"), 0u);
  EXPECT_FALSE(board.TryGet("x", out));
  EXPECT_EQ(out.type, Type::None);
  // The map is made by the first write, so callers of GetValues must expect null; Clear on an
  // unwritten board does not make one either.
  EXPECT_EQ(board.GetValues(), nullptr);
  board.Clear();
  EXPECT_EQ(board.GetValues(), nullptr);
}

TEST(Blackboard, CopiesTakeTheirOwnMap) {
  Blackboard<std::int32_t> board;
  board.SetValue(1, 10);
  Blackboard<std::int32_t> copy(board);
  copy.SetValue(1, 20);
  EXPECT_EQ(board.GetInt(1, 0), 10);
  EXPECT_EQ(copy.GetInt(1, 0), 20);
  Blackboard<std::int32_t> empty;
  Blackboard<std::int32_t> emptyCopy(empty);
  EXPECT_EQ(emptyCopy.GetValues(), nullptr);
}

TEST(GameDataValue, NullnessAndTextForms) {
  struct Case {
    GameDataValue value;
    bool isNull;
    const char* text;
  };
  // Zero is a value, not a null: the null rows are None and an Object that points at nothing. The
  // unsigned width picks the tag, 32 bits for Entity and 8 bits for Bool. The "Objct" spelling is
  // part of the expected text, and the type name in the last row is the one libstdc++ gives
  // std::string.
  const Case cases[] = {
      {GameDataValue::None, true, "None"},
      {GameDataValue(0), false, "Int:0"},
      {GameDataValue(-12), false, "Int:-12"},
      {GameDataValue(0.1f), false, "Float:0.1"},
      {GameDataValue(std::uint32_t{9}), false, "Entity:9"},
      {GameDataValue(true), false, "Bool:1"},
      {GameDataValue(std::uint8_t{5}), false, "Bool:5"},
      {GameDataValue(float2{1.5f, -2.0f}), false, "Float2:float2(1.5f, -2f)"},
      {GameDataValue(static_cast<platform::engine::Object*>(nullptr)), true, "Objct:"},
      {GameDataValue(std::make_shared<std::string>("s")), false, "Objct:std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.IsNull(), c.isNull) << c.text;
    EXPECT_EQ(c.value.ToString(), c.text);
  }
  // A Bool keeps its raw byte, which is why the text form shows 5, but any non-zero byte reads as
  // true.
  EXPECT_TRUE(GameDataValue(std::uint8_t{5}).GetBool());
  EXPECT_FALSE(GameDataValue(std::uint8_t{0}).GetBool());
}

TEST(GameDataValue, OutOfRangeIntViewsClamp) {
  GameDataValue v(1.0f);
  // Writing the float field directly shows that the int view is computed at the read. A plain cast
  // of 3e9 to a 32-bit int is undefined in C++, so the range has to be tested before converting.
  v.value.floatValue = 3e9f;
  EXPECT_EQ(v.intValue(), 2147483647);
  v.value.floatValue = -3e9f;
  EXPECT_EQ(v.intValue(), -2147483647 - 1);
  // NaN compares false with both limits, so clamping alone would not catch it; it reads as 0.
  v.value.floatValue = std::nanf("");
  EXPECT_EQ(v.intValue(), 0);
}

TEST(GameDataValue, SharedObjectsAreFoundByTheirOwnType) {
  auto text = std::make_shared<std::string>("hello");
  GameDataValue v(text);
  std::string* found = nullptr;
  EXPECT_TRUE(v.TryGetObject(found));
  EXPECT_EQ(found, text.get());
  int* wrong = nullptr;
  EXPECT_FALSE(v.TryGetObject(wrong));
  // found still points at the string here, so the null below proves that a failed look-up clears
  // the out pointer.
  EXPECT_FALSE(GameDataValue(5).TryGetObject(found));
  EXPECT_EQ(found, nullptr);
}

TEST_F(WorldFixture, EntityValuesAreObjectsThatForgetDisposedEntities) {
  GameWorld* world = StartedWorld();
  GameEntity* entity = world->entityManager()->CreateEntity("e");
  Blackboard<std::string> board;
  // An entity pointer is stored as an Object, not as an EntityId, yet both the pointer and the id
  // can be read from it.
  board.SetValue("target", entity);
  const GameDataValue v = board.GetValue("target");
  EXPECT_EQ(v.type, Type::Object);
  EXPECT_EQ(v.GetEntity(), entity);
  EXPECT_EQ(v.GetEntityId(), entity->entityId());
  EXPECT_EQ(board.GetObject<GameEntity>("target"), entity);
  EXPECT_EQ(board.GetEntityId("target"), entity->entityId());
  entity->Destroy();
  // Runs the world's pass that disposes the entity. From here v gives no entity and the empty id,
  // although the engine has not freed the object yet.
  world->OnFrame(0.04f);
  EXPECT_EQ(v.GetEntity(), nullptr);
  EXPECT_EQ(v.GetEntityId(), GameEntity::Empty);
  engine.RunFrame(0.0f);  // the engine frees it
  EXPECT_TRUE(v.IsNull());
  EXPECT_EQ(v.GetEntityId(), GameEntity::Empty);
}

TEST_F(WorldFixture, EntityValuesReadAgentsEntitiesAndOtherObjectsByTheirType) {
  GameWorld* world = StartedWorld();
  GameEntity* entity = world->entityManager()->CreateEntity("e");
  AgentEntity* agent = world->entityManager()->CreateEntity<AgentEntity>("a");
  platform::engine::GameObject* plain = platform::engine::GameObject::Create("plain");
  ASSERT_NE(agent, nullptr);
  // Each object is passed as the engine's base pointer, so the entity must be found from its
  // run-time type: an AgentEntity counts as a GameEntity, a plain GameObject does not.
  const struct {
    platform::engine::Object* object;
    GameEntity* entity;
  } cases[] = {{entity, entity}, {agent, agent}, {plain, nullptr}, {nullptr, nullptr}};
  for (const auto& c : cases) EXPECT_EQ(GameDataValue(c.object).GetEntity(), c.entity);
  const GameDataValue held(static_cast<platform::engine::Object*>(agent));
  agent->Destroy();
  world->OnFrame(0.04f);
  EXPECT_EQ(held.GetEntity(), nullptr);
}

TEST(BlackboardContext, NearestContextWinsAndWritesStayLocal) {
  BlackboardContext grandparent;
  BlackboardContext parent(&grandparent);
  BlackboardContext child(&parent);
  grandparent.SetValue("a", GameDataValue(1));
  grandparent.SetValue("b", GameDataValue(1));
  parent.SetValue("b", GameDataValue(2));
  child.SetValue("c", GameDataValue(3));
  // "a" is found two links up, while "b" stops at the parent with 2 and hides the grandparent's 1.
  EXPECT_EQ(child.GetValue(std::string("a")).intValue(), 1);
  EXPECT_EQ(child.GetValue(std::string("b")).intValue(), 2);
  EXPECT_EQ(child.GetValue(std::string("none")).type, Type::None);
  EXPECT_EQ(child.GetValue(7).type, Type::None);
  EXPECT_EQ(parent.GetValue(std::string("c")).type, Type::None);
  // String writes and the missed look-up of key 7 have not made an int board in the parent.
  EXPECT_EQ(parent.intBlackboard, nullptr);
}

TEST(ValueComparator, ComparesExactly) {
  using C = ValueComparator::ValueCompareType;
  struct Case {
    float a, b;
    C type;
    bool match;
  };
  // There is no tolerance: floats near 0.3 lie about 3e-8 apart, so adding 1e-7 moves the sum
  // roughly three steps and Equal fails. The last row shows that an unknown comparison matches
  // nothing, even for equal operands.
  const Case cases[] = {
      {0.1f + 0.2f, 0.3f, C::Equal, true},  // in single precision the sum is exactly 0.3f
      {0.1f + 0.2f + 1e-7f, 0.3f, C::Equal, false},
      {2, 1, C::Greater, true},       {1, 1, C::Greater, false},       {1, 2, C::Less, true},
      {1, 1, C::GreaterOrEqual, true}, {1, 1, C::LessOrEqual, true},   {2, 1, C::LessOrEqual, false},
      {1, 1, static_cast<C>(9), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValueComparator::ComparatorMatch(c.a, c.b, c.type), c.match) << c.a << " " << static_cast<int>(c.type);
  }
  EXPECT_TRUE(ValueComparator::ComparatorMatch(3, 3, C::Equal));
}

// ReduceValue takes the change as a negative number and adds it. The wrong-signed calls leave 10
// alone, then 10 + 3 - 4 gives 9.
TEST(IntStateValue, AddsOnlyPositiveAndReducesOnlyNegative) {
  IntStateValue v;
  v.SetValue(10);
  v.AddValue(-5);
  v.ReduceValue(5);
  EXPECT_EQ(v.Value(), 10);
  v.AddValue(3);
  v.ReduceValue(-4);
  EXPECT_EQ(v.Value(), 9);
}

}  // namespace
}  // namespace GameLogic::test
