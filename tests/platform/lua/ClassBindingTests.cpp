/*
 * Drives the C++ class bindings from Lua chunks and compares results and error texts. The fixture
 * binds Unit, Hero and Vec2 to a fresh interpreter. Units that scripts spawn are owned by the
 * fixture's units vector, while Vec2 objects made by scripts belong to the interpreter and are
 * freed by its collector; counters on Vec2 and Guard make destruction visible. Several tests
 * destroy objects, close the interpreter or misuse metatables, then check what the script or the
 * program is told. Globals set by one chunk stay available to later chunks of the same test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/lua/LuaEnv.h"

namespace platform::lua {
namespace {

using ::testing::HasSubstr;

enum class Faction { Red = 1, Blue = 2 };

// A program-owned object: scripts only ever hold handles to it.
class Unit : public ScriptObject {
 public:
  explicit Unit(std::string name) : name_(std::move(name)) {}
  // units stores Hero objects as unique_ptr<Unit>, so deleting them through the base pointer needs
  // this destructor to be virtual.
  virtual ~Unit() = default;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int Damage(int amount) { return hp -= amount; }

  int hp = 10;
  Faction faction = Faction::Red;
  std::vector<int> history;
  LuaFunction onDeath;

 private:
  std::string name_;
};

class Hero : public Unit {
 public:
  using Unit::Unit;
  int level = 1;
};

// A value the scripts create and own.
struct Vec2 {
  Vec2() { ++alive; }
  Vec2(float x, float y) : x(x), y(y) { ++alive; }
  // Declaring the copy constructor also suppresses the implicit move, so a copy or move that is
  // not elided is counted here and matched by one decrement in the destructor.
  Vec2(const Vec2& other) : x(other.x), y(other.y) { ++alive; }
  ~Vec2() { --alive; }
  float x = 0;
  float y = 0;
  static inline int alive = 0;
};

struct Unbound {};

// A type of a layer that cannot derive from ScriptObject: it brings its own token.
struct SceneNode {
  // The token is released with its node, so a weak reference to it expires at that moment.
  // Although the type is void, the shared_ptr keeps the deleter for the int it was built from.
  std::shared_ptr<const void> token{new int(0)};
  friend std::shared_ptr<const void> ScriptLife(const SceneNode& node) { return node.token; }
};

// Counts destructions of C++ locals in frames a Lua error passes.
struct Guard {
  ~Guard() { ++released; }
  static inline int released = 0;
};

class ClassBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env = LuaEnv::Create();
    ASSERT_NE(env, nullptr);
    count = 0;
    // Statics outlive a test, so this one is cleared here. Vec2::alive is not, which is why tests
    // compare it with a value taken at their start.
    Guard::released = 0;
    Bind(*env);
  }

  void Bind(LuaEnv& e) {
    e.Enum<Faction>("GameLogic.Faction", {{"Red", Faction::Red}, {"Blue", Faction::Blue}});
    // The three Damage overloads differ in argument count, with self left out: none takes 1 hit
    // point, one argument takes that amount, and two double the amount when critical is true.
    e.Class<Unit>("GameLogic.Unit")
        .Property("Name", &Unit::Name, &Unit::SetName)
        .Property("hp", &Unit::hp)
        .Property("faction", &Unit::faction)
        .Property("history", [](const Unit& u) { return u.history; })
        .Method("Damage", [](Unit& u) { return u.Damage(1); })
        .Method("Damage", &Unit::Damage)
        .Method("Damage", [](Unit& u, int amount, bool critical) { return u.Damage(critical ? amount * 2 : amount); })
        .Method("Record", [](Unit& u, std::vector<int> values) { u.history = std::move(values); })
        .Method("Refuse", [](Unit&) {
          // Built before the throw so that unwinding this frame raises Guard::released by one.
          Guard guard;
          throw std::runtime_error("unit refused");
        })
        .Method("SetOnDeath", [](Unit& u, LuaFunction f) { u.onDeath = std::move(f); })
        .Method("Ask", [](Unit& u, LuaFunction f) {
          // Runs script code from inside a call made by a script. A failure arrives here as a
          // result, so Ask can return it as an ordinary string starting with 'failed: '.
          auto answer = f.Call<std::string>(&u);
          return answer.ok() ? answer.value() : "failed: " + answer.error().message;
        })
        .Function("Spawn", [this](std::string name) { return Spawn<Unit>(std::move(name)); })
        .Function("Find", [this](std::string_view name) { return Find(name); })
        .Function("All", [this] {
          std::vector<Unit*> all;
          for (auto& u : units) all.push_back(u.get());
          return all;
        })
        .Function("Same", [](Unit* a, Unit* b) { return a == b; })
        .Function("Names", [](std::vector<std::string> names) { return static_cast<int>(names.size()); })
        .StaticProperty("Count", [this] { return count; }, [this](int value) { count = value; })
        .StaticProperty("Version", [] { return std::string("1.0"); });
    // Must follow the Unit binding, because Base<Unit>() throws std::logic_error while Unit is
    // unbound.
    e.Class<Hero>("GameLogic.Hero")
        .Base<Unit>()
        .Property("level", &Hero::level)
        .Function("Spawn", [this](std::string name) { return Spawn<Hero>(std::move(name)); })
        .Function("AsUnit", [](Hero* hero) -> Unit* { return hero; })
        .Method("Self", [](const Hero& hero) -> const Hero& { return hero; });
    // The constructors appear to scripts as New, chosen by argument count. Lua passes the operand
    // of a unary operator twice, hence the unused second parameter of __unm.
    e.Class<Vec2>("GameLogic.Vec2")
        .Constructor<>()
        .Constructor<float, float>()
        .Property("x", &Vec2::x)
        .Property("y", &Vec2::y)
        .Method("Length2", [](const Vec2& v) { return v.x * v.x + v.y * v.y; })
        .Function("Add", [](const Vec2& a, const Vec2& b) { return Vec2(a.x + b.x, a.y + b.y); })
        .Metamethod("__add", [](const Vec2& a, const Vec2& b) { return Vec2(a.x + b.x, a.y + b.y); })
        .Metamethod("__unm", [](const Vec2& a, const Vec2&) { return Vec2(-a.x, -a.y); });
  }

  template <class T>
  T* Spawn(std::string name) {
    // units owns the object, and scripts get a handle to the pointer returned. The cast back to T
    // is valid because the element just added was made as a T. A vector that grows moves the
    // unique_ptrs, not the objects, so earlier pointers stay good.
    units.push_back(std::make_unique<T>(std::move(name)));
    return static_cast<T*>(units.back().get());
  }
  Unit* Find(std::string_view name) {
    for (auto& u : units) {
      if (u->Name() == name) return u.get();
    }
    return nullptr;
  }
  void Destroy(std::string_view name) {
    std::erase_if(units, [&](const auto& u) { return u->Name() == name; });
  }

  void Run(std::string_view chunk) {
    auto result = env->DoString(chunk);
    ASSERT_TRUE(result.ok()) << result.error().message << "\n" << result.error().traceback;
  }
  std::string Fail(std::string_view chunk) {
    auto result = env->DoString(chunk);
    return result.ok() ? "no error" : result.error().message;
  }

  std::vector<std::unique_ptr<Unit>> units;
  int count = 0;
  // Declared after units and count so that it is destroyed before them: finalizers that run while
  // the interpreter closes can still call Find and set count.
  std::unique_ptr<LuaEnv> env;
};

// The hit points run 10, 9, 6, 2: no argument takes 1, then 3 are taken, then a critical 2 counts
// as 4. u is a global, so the later chunks can use it.
TEST_F(ClassBindingTest, MethodsPropertiesAndOverloadsByArgumentCount) {
  Run(R"(
    local U = GameLogic.Unit
    u = U.Spawn('knight')
    assert(u.Name == 'knight' and u.hp == 10)
    assert(u:Damage() == 9)
    assert(u:Damage(3) == 6)
    assert(u:Damage(2, true) == 2)
    u.Name = 'renamed'
    u.hp = 40
  )");
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0]->Name(), "renamed");
  EXPECT_EQ(units[0]->hp, 40);
  // Reading an unknown member gives nil, whereas writing one is an error, as the 'speed' row below
  // shows.
  Run("assert(u.missing == nil)");

  struct Row {
    const char* chunk;
    const char* message;
  };
  // Argument numbers in the messages leave out self: in u:Damage('x') the string is #1.
  // u.Damage(5) puts 5 in the place of self, and u.Damage() has nothing there, so the two have
  // separate messages.
  const Row rows[] = {
      {"u:Damage(1, true, 3)", "[string \"chunk\"]:1: no overload of 'GameLogic.Unit.Damage' takes 3 arguments"},
      {"u:Damage('x')",
       "[string \"chunk\"]:1: bad argument #1 to 'GameLogic.Unit.Damage' (number expected, got string)"},
      {"u:Damage(1.5)",
       "[string \"chunk\"]:1: bad argument #1 to 'GameLogic.Unit.Damage' (number has no integer representation)"},
      {"u.Damage(5)",
       "[string \"chunk\"]:1: calling 'GameLogic.Unit.Damage' on bad self (GameLogic.Unit expected, got number)"},
      {"u.Damage()", "[string \"chunk\"]:1: calling 'GameLogic.Unit.Damage' needs the instance (use ':')"},
      {"u.history = {}", "[string \"chunk\"]:1: property 'history' of GameLogic.Unit is read-only"},
      {"u.speed = 3", "[string \"chunk\"]:1: GameLogic.Unit has no property 'speed'"},
      {"u.hp = 'many'",
       "[string \"chunk\"]:1: bad argument #1 to 'GameLogic.Unit.hp' (number expected, got string)"},
      {"GameLogic.Unit.Version = '2'", "[string \"chunk\"]:1: property 'Version' of GameLogic.Unit is read-only"},
  };
  for (const Row& row : rows) EXPECT_EQ(Fail(row.chunk), row.message) << row.chunk;
}

TEST_F(ClassBindingTest, InstancesCarryTheirOperators) {
  Run(R"(
    local a = GameLogic.Vec2.New(1, 2)
    local sum = a + GameLogic.Vec2.New(3, 4)
    assert(sum.x == 4 and sum.y == 6)
    local back = sum + (-a)
    assert(back.x == 3 and back.y == 4))");
  // A wrong operand is the script's error, not a crash.
  EXPECT_NE(Fail("local v = GameLogic.Vec2.New(1, 2) + 3"), "no error");
}

// Writing U.Count runs the bound setter and so changes the fixture's count, while U.Helper, a name
// without a binding, becomes an ordinary field. Instance methods are absent from the class table,
// so U.Damage is nil.
TEST_F(ClassBindingTest, StaticMembersAreFieldsOfTheClassTable) {
  count = 3;
  Run(R"(
    local U = GameLogic.Unit
    assert(U.Count == 3 and U.Version == '1.0')
    U.Count = 5
    U.Helper = function() return 'scripts may add fields' end
    assert(U.Helper() == 'scripts may add fields')
    assert(type(U.Spawn) == 'function' and U.Damage == nil)
  )");
  EXPECT_EQ(count, 5);
}

TEST_F(ClassBindingTest, EnumerationsAreTablesOfIntegers) {
  Run(R"(
    local F = GameLogic.Faction
    assert(F.Red == 1 and F.Blue == 2 and math.type(F.Blue) == 'integer')
    u = GameLogic.Unit.Spawn('a')
    assert(u.faction == F.Red)
    u.faction = F.Blue
  )");
  EXPECT_EQ(units[0]->faction, Faction::Blue);
}

TEST_F(ClassBindingTest, ListsAreOneBased) {
  Run(R"(
    a = GameLogic.Unit.Spawn('a')
    b = GameLogic.Unit.Spawn('b')
    a:Record({7, 8, 9})
    local h = a.history
    assert(#h == 3 and h[1] == 7 and h[3] == 9 and h[0] == nil)
    local all = GameLogic.Unit.All()
    assert(#all == 2 and all[1] == a and all[2] == b)
    assert(GameLogic.Unit.Names({'x', 'y', 'z'}) == 3)
  )");
  EXPECT_EQ(units[0]->history, (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(Fail("a:Record(7)"),
            "[string \"chunk\"]:1: bad argument #1 to 'GameLogic.Unit.Record' (table expected, got number)");
  EXPECT_EQ(Fail("GameLogic.Unit.Names({'x', {}})"),
            "[string \"chunk\"]:1: bad argument #1 to 'GameLogic.Unit.Names' "
            "(element 2: string expected, got table)");
}

// rawequal and the lookup in seen ignore any __eq metamethod, so both need Find to return the very
// same Lua value that Spawn did; an equal-looking second handle would fail here.
TEST_F(ClassBindingTest, OneHandlePerLiveObject) {
  Run(R"(
    local U = GameLogic.Unit
    local a = U.Spawn('a')
    assert(U.Find('a') == a and rawequal(U.Find('a'), a))
    local seen = {[a] = true}
    assert(seen[U.Find('a')])
    assert(U.Same(a, U.Find('a')) and not U.Same(a, U.Spawn('b')))
    assert(U.Find('nobody') == nil)
  )");
}

TEST_F(ClassBindingTest, HandleToADestroyedObjectRaisesALuaError) {
  Run("u = GameLogic.Unit.Spawn('doomed'); keep = u");
  Destroy("doomed");
  // A new object may take the freed memory; the old handle must not see it.
  Run("fresh = GameLogic.Unit.Spawn('fresh')");

  // The last use passes the dead handle as a plain argument instead of as self, so argument
  // conversion is checked as well as method and property access.
  const char* uses[] = {"u:Damage(1)", "return u.hp", "u.hp = 1", "GameLogic.Unit.Same(u, fresh)"};
  for (const char* use : uses) {
    EXPECT_THAT(Fail(use), HasSubstr("the GameLogic.Unit behind this handle was destroyed")) << use;
  }
  Run(R"(
    assert(tostring(u) == 'GameLogic.Unit: destroyed')
    assert(fresh ~= u and fresh.Name == 'fresh')
    local ok, message = pcall(function() return keep.Name end)
    assert(not ok and message:find('destroyed'))
  )");
  // The scripts let go and collect: nothing touches the freed object.
  Run("u = nil; keep = nil");
  env->FullGc();
}

TEST_F(ClassBindingTest, TypesWithTheirOwnLifeTokenGetWeakHandles) {
  auto node = std::make_unique<SceneNode>();
  env->Class<SceneNode>("engine.SceneNode").Method("Ping", [](SceneNode&) { return 1; });
  env->SetGlobal("node", node.get()).Check();
  env->SetGlobal("again", node.get()).Check();
  Run("assert(node:Ping() == 1 and node == again)");
  node.reset();
  EXPECT_THAT(Fail("node:Ping()"), HasSubstr("the engine.SceneNode behind this handle was destroyed"));
  // The new node may land at the old address, but it has another token, so the global node, still
  // the old handle, must differ from fresh.
  node = std::make_unique<SceneNode>();
  env->SetGlobal("fresh", node.get()).Check();
  Run("assert(fresh ~= node and fresh:Ping() == 1)");
}

TEST_F(ClassBindingTest, DerivedClassesAnswerToBaseMembers) {
  Run(R"(
    local H = GameLogic.Hero
    h = H.Spawn('hero')
    assert(h.level == 1 and h.hp == 10 and h:Damage(4) == 6)
    assert(GameLogic.Unit.Same(h, GameLogic.Unit.Find('hero')))
  )");
  // Handed out first as a Unit, then as a Hero: one handle that shows the
  // Hero's members from then on.
  Run(R"(
    local H = GameLogic.Hero
    local asUnit = H.AsUnit(h)
    assert(asUnit == h and h:Self() == h)
    assert(GameLogic.Unit.Find('hero').level == 1)
  )");
  // A property the base gains after the derived class was bound.
  env->Class<Unit>("GameLogic.Unit").Property("late", [](const Unit&) { return 7; });
  // h was created before 'late' was added to Unit, so existing handles of a derived class must see
  // additions to the base too.
  Run("assert(h.late == 7)");

  Run("v = GameLogic.Vec2.New()");
  EXPECT_EQ(Fail("GameLogic.Unit.Same(v, h)"),
            "[string \"chunk\"]:1: bad argument #1 to 'GameLogic.Unit.Same' "
            "(GameLogic.Unit expected, got GameLogic.Vec2)");
  EXPECT_EQ(Fail("GameLogic.Hero.AsUnit(GameLogic.Unit.Spawn('plain'))"),
            "[string \"chunk\"]:1: bad argument #1 to 'GameLogic.Hero.AsUnit' "
            "(GameLogic.Hero expected, got GameLogic.Unit)");
}

TEST_F(ClassBindingTest, ConstructorsGiveTheScriptsTheirOwnObjects) {
  // a is (3, 4), so Length2 is 25; b becomes (1, 0) and their sum is (4, 4). a and b are locals of
  // the finished chunk, so a full collection can free them, while keep holds c.
  int before = Vec2::alive;
  Run(R"(
    local V = GameLogic.Vec2
    local a = V.New(3, 4)
    assert(a:Length2() == 25)
    local b = V.New()
    b.x = 1
    local c = V.Add(a, b)
    assert(c.x == 4 and c.y == 4)
    keep = c
  )");
  EXPECT_EQ(Fail("GameLogic.Vec2.New(1)"),
            "[string \"chunk\"]:1: no overload of 'GameLogic.Vec2.New' takes 1 argument");
  env->FullGc();
  EXPECT_EQ(Vec2::alive, before + 1) << "only the object a global still holds survives";
  Run("keep = nil");
  env->FullGc();
  EXPECT_EQ(Vec2::alive, before);
}

TEST_F(ClassBindingTest, FrameTicksReclaimGarbage) {
  env->FullGc();
  int before = Vec2::alive;
  Run("for i = 1, 200 do local v = GameLogic.Vec2.New(i, i) end");
  int ticks = 0;
  // The limit of 10000 turns a collector that makes no progress into a failed test instead of an
  // endless loop.
  while (Vec2::alive > before && ticks < 10000) {
    env->Tick();
    ++ticks;
  }
  EXPECT_EQ(Vec2::alive, before) << "after " << ticks << " ticks";
}

TEST_F(ClassBindingTest, ObjectsLeftAtDisposalAreDestroyed) {
  int before = Vec2::alive;
  Run("a = GameLogic.Vec2.New(1, 2); b = {GameLogic.Vec2.New()}");
  EXPECT_EQ(Vec2::alive, before + 2);
  env.reset();
  EXPECT_EQ(Vec2::alive, before);
}

TEST_F(ClassBindingTest, ObjectsMadeByFinalizersWhileTheInterpreterClosesAreFreed) {
  int before = Vec2::alive;
  Spawn<Unit>("keeper");
  // closing stays reachable from a global, so its finalizer runs when the state closes. It creates
  // a new Vec2 at that point: 1 * 1 + 2 * 2 is 5, and the keeper's 10 hit points make the 15
  // checked below.
  Run(R"(
    closing = setmetatable({}, {__gc = function()
      local v = GameLogic.Vec2.New(1, 2)
      GameLogic.Unit.Count = v:Length2() + GameLogic.Unit.Find('keeper').hp
    end})
  )");
  env.reset();
  EXPECT_EQ(count, 15) << "the finalizer's objects worked while the state closed";
  EXPECT_EQ(Vec2::alive, before);
}

// Hands scripts the metatable that getmetatable hides, so that they can call
// the metamethods with values of their choice.
int RawMetatable(lua_State* L) {
  // The C function ignores the __metatable field that getmetatable obeys. It pushes nothing when
  // there is no metatable, so nil is pushed to keep one result.
  if (!lua_getmetatable(L, 1)) lua_pushnil(L);
  return 1;
}
int OpenRawMetatable(lua_State* L) {
  lua_pushcfunction(L, RawMetatable);
  return 1;
}

TEST_F(ClassBindingTest, MisusedMetatablesBinaryChunksAndDebugRaiseLuaErrors) {
  env->AddBuildin("test.rawmeta", &OpenRawMetatable);
  // pcall holds back the expected error until the temporary file is removed; assert then raises it
  // again for the caller to see.
  Run(R"(
    rawmeta = require('test.rawmeta')
    unit = GameLogic.Unit.Spawn('target')
    -- Runs `use` on a file holding a precompiled chunk.
    function withBinaryFile(use)
      local path = os.tmpname()
      local file = assert(io.open(path, 'wb'))
      file:write(string.dump(function() return 1 end))
      file:close()
      local ok, err = pcall(use, path)
      os.remove(path)
      assert(ok, err)
    end
  )");
  // The first rows use plain Lua, where getmetatable yields a boolean. The rawmeta rows call
  // metamethods directly with a table, a number or a foreign userdata (io.stdout) as self. Then
  // come binary chunks through load, loadfile, dofile and require, and last the debug functions
  // that scripts do not get.
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"getmetatable(GameLogic.Vec2.New()).__gc({})", "attempt to index a boolean value"},
      {"getmetatable(GameLogic.Unit).__newindex(5, 'x', 1)", "attempt to index a boolean value"},
      {"setmetatable(GameLogic.Unit, nil)", "cannot change a protected metatable"},
      {"rawmeta(GameLogic.Vec2.New()).__gc({})", "bad argument #1 to '__gc' (a bound object expected, got table)"},
      {"rawmeta(GameLogic.Vec2.New()).__gc(io.stdout)", "bad argument #1 to '__gc' (a bound object expected, got"},
      {"rawmeta(GameLogic.Vec2.New()).__tostring(io.stdout)", "bad argument #1 to '__tostring'"},
      {"rawmeta(unit).__index(io.stdout, 'Name')", "bad argument #1 to '__index'"},
      {"rawmeta(unit).__newindex({}, 'hp', 1)", "bad argument #1 to '__newindex'"},
      {"rawmeta(GameLogic.Unit).__index(5, 'Count')", "bad argument #1 to '__index' (its class table expected"},
      {"rawmeta(GameLogic.Unit).__newindex(io.stdout, 'x', 1)", "bad argument #1 to '__newindex' (its class table"},
      {"unit.Damage(io.stdout, 1)", "calling 'GameLogic.Unit.Damage' on bad self"},
      {"assert(load(string.dump(function() end)))", "attempt to load a binary chunk"},
      {"assert(load(string.dump(function() end), 'dumped', 'b'))", "attempt to load a binary chunk"},
      {"withBinaryFile(function(path) assert(loadfile(path)) end)", "attempt to load a binary chunk"},
      {"withBinaryFile(dofile)", "attempt to load a binary chunk"},
      {"withBinaryFile(function(path) package.path = path:match('^.*/') .. '?'; require(path:match('[^/]+$')) end)",
       "attempt to load a binary chunk"},
      {"debug.setupvalue(GameLogic.Vec2.New, 1, 5)", "field 'setupvalue'"},
      {"debug.getregistry()", "field 'getregistry'"},
      {"debug.setmetatable(unit, nil)", "field 'setmetatable'"},
      {"require('debug').getupvalue(GameLogic.Vec2.New, 1)", "field 'getupvalue'"},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(Fail(c.line), HasSubstr(c.error)) << c.line;
  }
  Run(R"(
    assert(GameLogic.Vec2.New(1, 2):Length2() == 5 and unit.Name == 'target')
    assert(tostring(unit):find('GameLogic.Unit', 1, true))
    assert(load('return 1')() == 1 and load('return 2', 'text', 'bt')() == 2)
    assert(debug.getinfo(1, 'S').what == 'main' and debug.traceback('here'):find('here'))
  )");
}

TEST_F(ClassBindingTest, CppExceptionsBecomeLuaErrorsAfterTheirFramesUnwind) {
  Run(R"(
    u = GameLogic.Unit.Spawn('u')
    local ok, message = pcall(u.Refuse, u)
    assert(not ok and message:find('unit refused$'), message)
    local ok2, message2 = pcall(function() u:Refuse() end)
    assert(message2 == '[string "chunk"]:5: unit refused', message2)
  )");
  EXPECT_EQ(Guard::released, 2);
}

// An error raised inside the inner call ends at Ask and does not reach the outer chunk. In the
// coroutine case the inner call starts on a thread other than the main one.
TEST_F(ClassBindingTest, NestedCallsReportScriptErrorsToTheProgram) {
  Run(R"(
    u = GameLogic.Unit.Spawn('u')
    assert(u:Ask(function(self) return 'I am ' .. self.Name end) == 'I am u')
    local answer = u:Ask(function() error('no answer') end)
    assert(answer == 'failed: [string "chunk"]:4: no answer', answer)
    -- Still balanced and usable afterwards, also inside a coroutine.
    local co = coroutine.wrap(function() return u:Ask(function() return 'co' end) end)
    assert(co() == 'co')
  )");
}

TEST_F(ClassBindingTest, ValuesOfAnyTypePassThroughUnchanged) {
  LuaTable forwarded;
  // Class<Unit> with the name already bound reopens that binding and adds to it. Keep makes
  // forwarded refer to the script's table out, so the script sees what Forward stores there;
  // storing nil leaves out[3] absent.
  env->Class<Unit>("GameLogic.Unit")
      .Function("Keep", [&](LuaTable table) { forwarded = std::move(table); })
      .Function("Forward", [&](LuaValue a, LuaValue b, LuaValue c) {
        forwarded.Set(1, a).Check();
        forwarded.Set(2, b).Check();
        forwarded.Set(3, c).Check();
        return c.IsNil();
      });
  Run(R"(
    local out = {}
    GameLogic.Unit.Keep(out)
    local unit = GameLogic.Unit.Spawn('u')
    assert(GameLogic.Unit.Forward(unit, {x = 1}, nil))
    assert(out[1] == unit and out[2].x == 1 and out[3] == nil)
  )");
}

TEST_F(ClassBindingTest, StoredCallbacksCompareEqualToTheScriptsFunction) {
  Run(R"(
    function OnDeath(unit) dead = unit.Name end
    u = GameLogic.Unit.Spawn('u')
    u:SetOnDeath(OnDeath)
  )");
  EXPECT_EQ(units[0]->onDeath, env->GetGlobal<LuaFunction>("OnDeath").value());
  units[0]->onDeath.Call(units[0].get()).Check();
  EXPECT_EQ(env->GetGlobal<std::string>("dead").value(), "u");
}

TEST_F(ClassBindingTest, DisposalRequestedByAScriptWaitsForTheCallToReturn) {
  env->Class<Unit>("GameLogic.Unit").Function("Shutdown", [this] { env.reset(); });
  Run("function Later() return 1 end");
  LuaFunction later = env->GetGlobal<LuaFunction>("Later").value();
  // env.reset() empties the unique_ptr during the chunk, so the test keeps a raw pointer for the
  // call. The interpreter itself has to stay until the outermost call returns.
  LuaEnv* raw = env.get();

  auto result = raw->DoString("GameLogic.Unit.Shutdown(); finished = true");
  EXPECT_TRUE(result.ok()) << "the running chunk finishes";
  EXPECT_EQ(env, nullptr);
  auto call = later.Call<int>();
  ASSERT_FALSE(call.ok());
  EXPECT_EQ(call.error().message, "the interpreter was disposed");
}

TEST_F(ClassBindingTest, CallOutlivesEveryOwnerOfTheInterpreter) {
  std::unique_ptr<LuaFunction> running;
  env->Class<Unit>("GameLogic.Unit").Function("DropAll", [&] {
    env.reset();
    running.reset();  // the reference being called, and the last owner
  });
  Run("function Go() GameLogic.Unit.DropAll(); return 5 end");
  // running is on the heap so that DropAll can destroy the reference while its own Call is on the
  // stack; Call must therefore hold on to what it needs until it has read the 5.
  running = std::make_unique<LuaFunction>(env->GetGlobal<LuaFunction>("Go").value());
  LuaFunction* raw = running.get();

  auto result = raw->Call<int>();
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result.value(), 5);
}

TEST_F(ClassBindingTest, BindingMistakesAreRefused) {
  auto fresh = LuaEnv::Create();
  EXPECT_THROW(fresh->Class<Hero>("GameLogic.Hero").Base<Unit>(), std::logic_error) << "base not bound";
  // self is not counted, so this lambda has one argument, like the bound &Unit::Damage, and a call
  // could not choose between them by count.
  EXPECT_THROW(env->Class<Unit>("GameLogic.Unit").Method("Damage", [](Unit&, int) { return 0; }),
               std::logic_error)
      << "a second overload of one arity";
  EXPECT_THROW(env->Class<Unit>("Other.Unit"), std::logic_error);
  Run("notATable = 1");
  // The path runs through a number, so there is no table to hold the class; the next path has an
  // empty part between its dots.
  EXPECT_THROW(env->Class<Unbound>("notATable.Unbound"), std::logic_error);
  EXPECT_THROW(env->Class<Guard>("bad..path"), std::logic_error);

  auto unbound = env->Call("print", Unbound());
  ASSERT_FALSE(unbound.ok());
  EXPECT_THAT(unbound.error().message, HasSubstr("is not bound to the scripts"));
}

}  // namespace
}  // namespace platform::lua
