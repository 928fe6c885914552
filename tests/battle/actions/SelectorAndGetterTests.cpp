/*
 * Builds selector and getter members in code, hands them an InvokeContext and compares the number,
 * entity, point, direction or region that comes back. Many checks also pin what is written when a
 * lookup fails, because the returned flag and the written value follow separate rules.
 * SelectorTest works with two agents joined to the fixture's world. SelectorDrawTest builds its
 * own worlds from a fixed seed, runs a probe action in them and compares the results together with
 * the random draws found in the captured log. A last test reads a Region from JSON and writes it
 * back.
 */
#include <gtest/gtest.h>

#include <functional>

#include "battle/actions/ActionFixture.h"
#include "battle/actions/ActionContextData.h"
#include "battle/actions/FloatGetters.h"
#include "battle/actions/SelectorMembers.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/LocalBattleLog.h"
#include "platform/engine/Debug.h"

namespace GameLogic::test {
namespace {

using platform::engine::Vector2;

// A new member, filled by `fill`.
template <class T, class F>
std::shared_ptr<T> New(F fill) {
  // Each call makes a separate object, so filling one member cannot change another.
  auto obj = std::make_shared<T>();
  fill(*obj);
  return obj;
}
template <class T>
std::shared_ptr<T> New() {
  return std::make_shared<T>();
}

// Wraps a fixed number in a getter, so that it can serve as the operand of a chain step.
std::shared_ptr<ConstFloatGetter> Const(float v) {
  auto g = std::make_shared<ConstFloatGetter>();
  g->value = v;
  return g;
}

// Builds a start value followed by its steps in the given order. The step type is cast from a
// plain number without a check, which lets a row pass a type such as 9 that the selector does not
// know. In the rows below 0 adds, 2 multiplies and 3 divides.
FloatValueSelector Chain(float start, std::vector<std::pair<std::int16_t, float>> steps) {
  FloatValueSelector s;
  s.value = start;
  for (auto [type, v] : steps) s.expressions.push_back({static_cast<ExpressionType>(type), Const(v)});
  return s;
}

// Provides a host of camp 0 at (1, 2) and a second agent of camp 1 at (4, 6). The exact
// coordinates matter: the distance and formation checks are worked out from them.
class SelectorTest : public ActionFixture {
 protected:
  SelectorTest() {
    host = ActionFixture::Make(0, {1.0f, 2.0f});
    other = ActionFixture::Make(1, {4.0f, 6.0f});
    Join();
  }
  AgentEntity* host;
  AgentEntity* other;
};

TEST(FloatValueSelector, ChainsRoundAfterEveryStep) {
  const InvokeContext context;
  // Rounding to 3 decimals follows each step: 1 / 3 becomes 0.333, and times 3 that is 0.999
  // rather than 1. The unknown type 9 turns 5 into 0, and adding 2 then gives 2.
  struct Row {
    const char* rule;
    FloatValueSelector selector;
    float expected;
  } rows[] = {
      {"dividing by 0 leaves the value", Chain(10, {{3, 0}}), 10.0f},
      {"1 / 3 * 3 gives 0.999", Chain(1, {{3, 3}, {2, 3}}), 0.999f},
      {"an unknown step type gives 0 and later steps go on from it", Chain(5, {{9, 1}, {0, 2}}), 2.0f},
      {"no steps rounds the value to 3 decimals", Chain(1.23456f, {}), 1.235f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    EXPECT_EQ(row.selector.GetFloat(context), row.expected);
  }
  FloatValueSelector skipped = Chain(1, {{0, 1}});
  // The step put in front has no getter. If it counted as a multiplication by 0, the chain would
  // give 0 + 1 = 1; the expected 2 is 1 + 1, so the step is passed over.
  skipped.expressions.insert(skipped.expressions.begin(), ExpressionData{ExpressionType::Multiply, {}});
  EXPECT_EQ(skipped.GetFloat(context), 2.0f);
  EXPECT_TRUE(FloatValueSelector{}.IsZero());
  EXPECT_FALSE(skipped.IsZero());
}

TEST_F(SelectorTest, GettersGiveTheirNumberOrZero) {
  InvokeContext context(host, "ctx");
  // The list holds two coefficients and is indexed from 1: index 1 reads 1.5, while 0 and 3 fall
  // outside and give 0.
  context.SetData(CoefficientContext{{FloatVariable{1.5f}, FloatVariable{2.5f}}});
  context.SetValue("n", GameDataValue(std::int32_t(7)));
  auto expr = [](float a, std::int16_t type, float b) {
    auto g = std::make_shared<ExpressionFloatGetter>();
    g->value1 = Chain(a, {});
    g->expressionType = static_cast<ExpressionType>(type);
    g->value2 = Chain(b, {});
    // With round set the quotient is cut toward zero, so 3.5 becomes 3 and -3.5 becomes -3.
    // Rounding down would give -4 for the second.
    g->round = true;
    return g;
  };
  auto coefficient = [](std::int32_t index) {
    auto g = std::make_shared<CoefficientVariableFloatGetter>();
    g->index = index;
    return g;
  };
  auto lostHp = std::make_shared<GetFloatValueFromLostHp>();
  lostHp->targetAgent.type = EntityContextType::Host;
  auto distance = std::make_shared<GetFloatValueFromDistance>();
  // Nothing stores a value named "missing" in this context, so the first position fails. The
  // getter then gives 0 even though the second position resolves to the host.
  distance->p1.selector = New<VariablePositionSelector>([](auto& s) { s.variable = "missing"; });
  distance->p2.selector = New<EntityPositionSelector>([](auto& s) { s.target.type = EntityContextType::Host; });
  auto exact = std::make_shared<GetFloatValueFromDistance>();
  exact->p1.selector = New<EntityPositionSelector>([](auto& s) { s.target.type = EntityContextType::Host; });
  // An unfilled scene position is the origin, so the distance from the host at (1, 2) is the root
  // of 1 + 4. Unlike a chain value it is not rounded to 3 decimals.
  exact->p2.selector = New<ScenePositionSelector>();
  auto variable = std::make_shared<ContextVariableFloatGetter>();
  variable->variable = "n";
  struct Row {
    const char* rule;
    std::shared_ptr<IFloatGetter> getter;
    float expected;
  } rows[] = {
      {"7 / 2 rounded gives 3", expr(7, 3, 2), 3.0f},
      {"-7 / 2 rounded gives -3", expr(-7, 3, 2), -3.0f},
      {"coefficient index 0 gives 0", coefficient(0), 0.0f},
      {"coefficient index past the list gives 0", coefficient(3), 0.0f},
      {"coefficient index 1 gives the first", coefficient(1), 1.5f},
      {"lost hp at full hp is 0", lostHp, 0.0f},
      {"a failed first position gives 0", distance, 0.0f},
      {"the distance is exact", exact, std::sqrt(5.0f)},
      {"an int value reads as its number", variable, 7.0f},
      {"no release data gives 0", std::make_shared<ReleseArgRadisFloatGetter>(), 0.0f},
      {"no area data gives 0", std::make_shared<AoeTargetCountFloatGetter>(), 0.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    EXPECT_EQ(row.getter->GetFloat(context), row.expected);
  }
}

TEST_F(SelectorTest, SelectorsChooseOrWriteTheirDefault) {
  InvokeContext context(host, "ctx");
  EntitySelector hostOverSelector;
  hostOverSelector.type = EntityContextType::Host;
  // No value named "x" is stored, so the inner selector could not supply the host; the Host type
  // alone is enough.
  hostOverSelector.selector = New<VariableEntitySelector>([](auto& s) { s.variable = "x"; });
  EXPECT_EQ(hostOverSelector.GetEntity(context), host);

  // The world entity is an entity but not an agent. The same selector therefore finds it through
  // GetEntity and gives null through GetAgent.
  context.SetValue("plain", GameDataValue(static_cast<platform::engine::Object*>(world->worldEntity())));
  AgentSelector plain;
  plain.selector = New<VariableEntitySelector>([](auto& s) { s.variable = "plain"; });
  EXPECT_NE(plain.GetEntity(context), nullptr);
  EXPECT_EQ(plain.GetAgent(context), nullptr);

  Vector2 p;
  PositionSelector none;
  EXPECT_FALSE(none.GetPosition(context, p));
  EXPECT_EQ(p, Vector2());

  DirectionSelector zero;
  zero.selector = New<VariableDirectionSelector>([](auto& s) { s.variable = "z"; });
  InvokeContext hostless;
  hostless.SetValue("z", GameDataValue(Vector2()));
  // d is (0, 0) after the hostless call and (1, 0) after the one with a host. Both report false,
  // so false does not mean that d was left untouched.
  Vector2 d;
  EXPECT_FALSE(zero.GetDirection(hostless, d));
  EXPECT_EQ(d, Vector2());
  DirectionSelector failing;
  EXPECT_FALSE(failing.GetDirection(context, d));
  EXPECT_EQ(d, Vector2(1.0f, 0.0f));

  // The flag depends on which fallback was used, not on whether r was written: r holds the host's
  // rotation after the first call and Identity after the second.
  fw::rotation2 r;
  EXPECT_FALSE(failing.GetRotation(context, r)) << "the derivative fallback reports false";
  EXPECT_EQ(r, host->rotation());
  EXPECT_TRUE(failing.GetRotation(hostless, r)) << "the identity fallback reports true";
  EXPECT_EQ(r, fw::rotation2::Identity);

  // The offset (2, 1) keeps its x when enemy is true for camp 0 or false for camp 1, and has it
  // negated in the other two cases; y stays 1. The host's own position is not added, or camp 0
  // would give (3, 3) in the first row.
  struct Formation {
    bool enemy;
    std::int32_t camp;
    Vector2 expected;
  } formations[] = {{true, 0, {2, 1}}, {false, 0, {-2, 1}}, {true, 1, {-2, 1}}, {false, 1, {2, 1}}};
  for (const Formation& row : formations) {
    FormationPositionSelector f;
    f.enemy = row.enemy;
    f.offset = {2, 1};
    InvokeContext c(row.camp == 0 ? static_cast<GameEntity*>(host) : other);
    EXPECT_TRUE(f.GetPosition(c, p));
    EXPECT_EQ(p, row.expected) << row.enemy << " camp " << row.camp;
  }
  // A missing host is no failure here. The x of 2 becomes -2, the same result as for camp 0 with
  // enemy false.
  FormationPositionSelector noHost;
  noHost.offset = {2, 1};
  EXPECT_TRUE(noHost.GetPosition(hostless, p));
  EXPECT_EQ(p, Vector2(-2, 1));

  // Both positions are the origin, so their difference has no direction. The host's forward is
  // used instead, and the call still reports true.
  TwoPositionDirectionSelector same;
  same.position1.selector = New<ScenePositionSelector>();
  same.position2.selector = New<ScenePositionSelector>();
  EXPECT_TRUE(same.GetDirection(context, d));
  EXPECT_EQ(d, host->forward());

  ReleaseAbilityContext release;
  // A direction this short must not come back with its own length: the result is the unit vector
  // (1, 0).
  release.arg.direction = {0.000001f, 0.0f};
  // This radius is read again by the released region at the end of the test, where it becomes the
  // x of the shape's size.
  release.arg.radis = 3.0f;
  context.SetData(release);
  ReleseArgDirectionSelector tiny;
  EXPECT_TRUE(tiny.GetDirection(context, d));
  EXPECT_EQ(d, Vector2(1.0f, 0.0f));

  Region region;
  RegionSelector empty;
  EXPECT_FALSE(empty.GetRegion(context, region));
  // A region that was not found gets s 0 and c 0, which is not a unit heading and differs from
  // Identity. Callers have to check the flag before they use the rotation.
  EXPECT_EQ(region.rotation, fw::rotation2(0.0f, 0.0f));
  RegionSelector released;
  released.selector = New<ReleseArgRegionSelector>();
  EXPECT_TRUE(released.GetRegion(context, region));
  EXPECT_EQ(region.shape.size, Vector2(3.0f, 0.0f));
}

TEST_F(SelectorTest, ADebugRegionDrawsOnlyWhenFound) {
  InvokeContext context(host, "ctx");
  RegionSelector debug;
  debug.debug = true;
  Region region;
  debug.GetRegion(context, region);
  EXPECT_EQ(platform::engine::GameObject::Find("RegionDebug"), nullptr);
  auto scene = std::make_shared<SceneRegionSelector>();
  scene->position.selector = New<ScenePositionSelector>();
  // The x of the size acts as a radius: 2 gives a marker 4 wide in x and z, with a flat height of
  // 0.2.
  scene->shape.size = {2.0f, 0.0f};
  debug.selector = scene;
  EXPECT_TRUE(debug.GetRegion(context, region));
  platform::engine::GameObject* marker = platform::engine::GameObject::Find("RegionDebug");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->primitiveType(), platform::engine::PrimitiveType::Sphere);
  EXPECT_EQ(marker->transform().localScale, platform::engine::Vector3(4.0f, 0.2f, 4.0f));
  // Sixty frames of 0.05 add up to 3 seconds, by which time the marker has removed itself. The
  // marker pointer must not be used after this loop.
  for (int i = 0; i < 60; ++i) engine.RunFrame(0.05f);
  EXPECT_EQ(platform::engine::GameObject::Find("RegionDebug"), nullptr);
}

// Evaluates a scattered position, a randomly turned direction and a left or
// right pick, noting the results.
struct ProbeAction : IRunableAction {
  PositionSelector position;
  DirectionSelector direction;
  DirectionSelector side;
  void Run(InvokeContext& context) override {
    Vector2 p;
    Vector2 d;
    Vector2 s;
    // The order of these three calls fixes the order of the draws, which the test on kinds spells
    // out. The returned flags are ignored, since only the written values are recorded.
    position.GetPosition(context, p);
    direction.GetDirection(context, d);
    side.GetDirection(context, s);
    Seen().push_back(Float2ToString(p) + " " + Float2ToString(d) + " " + Float2ToString(s));
  }
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

// Keeps the captured messages that name a random draw, in the order they were logged.
std::vector<std::string> RandomLines(const platform::engine::LogCapture& log) {
  std::vector<std::string> lines;
  for (const auto& e : log.Entries()) {
    if (e.message.find("GetRandom") != std::string::npos) lines.push_back(e.message);
  }
  return lines;
}

class SelectorDrawTest : public ActionFixture {
 protected:
  // One fresh world of seed 11 running the probe list three times.
  std::vector<std::string> Battle() {
    // The current world has to go before the next is created. On a second call this removes the
    // world of the first, so both battles start from the same state.
    GameWorld::DestroyCurrentWorld();
    CreateWorldArg arg;
    arg.randomSeed = 11;
    world = StartedWorld(arg);
    // The manager pointer is refreshed along with the world, because the earlier one belonged to
    // the world just destroyed.
    agents = world->agentManager();
    AgentEntity* host = ActionFixture::Make(0, {1.0f, 1.0f});
    Join();
    auto probe = std::make_shared<ProbeAction>();
    probe->position.selector = std::make_shared<ScenePositionSelector>();
    probe->position.randomRange = 2.0f;
    probe->position.randomDegree = 45.0f;
    probe->direction.selector = std::make_shared<HostForwardDirectionSelector>();
    probe->direction.AddRandomRange();
    probe->side.selector = std::make_shared<LeftRightDirectionSelector>();
    RunableActionList list;
    ActionSetConfig set;
    set.actionList = {probe, probe, probe};
    list.actions.push_back(set);
    // The capture begins after the world and its agent are set up, so the list holds the probes'
    // draws and none from the setup.
    platform::engine::LogCapture log;
    auto* battleLog = platform::engine::GameObject::Create("log")->AddComponent<LocalBattleLog>();
    InvokeContext context(host, "probe");
    list.RunActions(context);
    platform::engine::Object::Destroy(battleLog->gameObject());
    std::vector<std::string> out = Seen();
    // Seen is shared between calls. Left uncleared, it would carry the first battle's three lines
    // into the second and make the two results differ.
    Seen().clear();
    for (const std::string& line : RandomLines(log)) out.push_back(line);
    return out;
  }
};

TEST_F(SelectorDrawTest, ScatterTurnAndSideDrawInTheirOrderAndRepeat) {
  const std::vector<std::string> first = Battle();
  const std::vector<std::string> second = Battle();
  EXPECT_EQ(first, second);
  std::vector<std::string> kinds;
  // The three probe lines at the front of the list name neither draw, so they drop out here.
  for (const std::string& line : first) {
    if (line.find("GetRandomA") != std::string::npos) kinds.push_back("A");
    if (line.find("GetRandomB") != std::string::npos) kinds.push_back("B");
  }
  // Per probe: the scatter's degree then length, the turn, then the side.
  EXPECT_EQ(kinds, (std::vector<std::string>{"B", "B", "B", "A", "B", "B", "B", "A", "B", "B", "B", "A"}));
}

TEST_F(SelectorDrawTest, NothingDrawsWithoutARandomAsk) {
  InvokeContext context(ActionFixture::Make(0), "ctx");
  Join();
  platform::engine::LogCapture log;
  // The log object is set up as in Battle, so that an empty list at the end speaks for missing
  // draws and not for a missing log.
  auto* battleLog = platform::engine::GameObject::Create("log")->AddComponent<LocalBattleLog>();
  PositionSelector still;
  still.selector = std::make_shared<ScenePositionSelector>();
  DirectionSelector straight;
  // A fixed side needs no draw and gives (-1, 0). The probe leaves this field at its default and
  // draws once per run.
  straight.selector = New<LeftRightDirectionSelector>([](auto& s) { s.left = Direction::Left; });
  Vector2 v;
  still.GetPosition(context, v);
  EXPECT_TRUE(straight.GetDirection(context, v));
  EXPECT_EQ(v, Vector2(-1.0f, 0.0f));
  InvokeContext hostless;
  // A range alone does not scatter: without a host the point stays at the origin and nothing is
  // drawn.
  still.randomRange = 3.0f;
  EXPECT_TRUE(still.GetPosition(hostless, v));
  EXPECT_EQ(v, Vector2());
  EXPECT_TRUE(RandomLines(log).empty());
  platform::engine::Object::Destroy(battleLog->gameObject());
}

TEST(RegionForm, RegionsReadWithTheirFieldsInOrderAndAHeading) {
  RegisterTestActions();
  const std::string text =
      R"({"position": {"x": 1, "y": 2}, "rotation": {"s": 1, "c": 0}, "shape": {"type": 2, "size": {"x": 3}, "degree": 30}})";
  Region region;
  std::vector<std::string> errors;
  ASSERT_TRUE(fw::AssetReader::ReadRecord("region.json", text, region, &errors));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(region.rotation, fw::rotation2(1.0f, 0.0f));
  EXPECT_EQ(region.shape.type, Shape::ShapeType::Sector);
  EXPECT_EQ(region.shape.degree, 30.0f);
  const nlohmann::json written = fw::json_detail::ToJson(region);
  EXPECT_EQ(written["rotation"], (nlohmann::json{{"s", 1.0f}, {"c", 0.0f}}));
  // The bad rotation may be reported by a false return or by an entry in errors. The list was
  // empty before this read, so an entry found now comes from it.
  EXPECT_FALSE(fw::AssetReader::ReadRecord("bad.json", R"({"rotation": 1})", region, &errors) && errors.empty());
}

}  // namespace
}  // namespace GameLogic::test
