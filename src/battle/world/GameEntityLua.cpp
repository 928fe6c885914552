#include "battle/world/GameEntityLua.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "battle/world/Blackboard.h"
#include "battle/world/CollisionBehavior.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameEntity.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameWorld.h"
#include "battle/world/Timer.h"
#include "framework/data/RecordLua.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace GameLogic {
namespace {

// A component type named by a script: its class table or its path.
struct BehaviorTypeArg {
  const entity_lua::BehaviorType* type;
};
// The answer of GetBehavior / AddBehavior, pushed as the component's handle.
struct BehaviorAnswer {
  const entity_lua::BehaviorType* type;
  GameEntity* entity;
  bool add;
};

// Registry key of the class tables of the named component types.
const char kBehaviorTables = 0;

std::map<std::string, entity_lua::BehaviorType, std::less<>>& BehaviorTypes() {
  static std::map<std::string, entity_lua::BehaviorType, std::less<>> types;
  return types;
}

// An entity's blackboard, found again on every call.
struct BlackboardRef {
  platform::engine::ObjectRef<GameEntity> entity;
  Blackboard<std::string>& Get() const {
    GameEntity* host = entity.Get();
    if (host == nullptr) throw std::runtime_error("the entity of this blackboard is gone");
    return host->blackboard();
  }
};

// A blackboard value as the scripts give it: a number (an integer stays one),
// a boolean or a 2D vector; nil clears nothing and reads back as nil.
struct ScriptDataValue {
  GameDataValue value;
};

// The battle timer as the scripts hold it: one they made (theirs alone), or
// the one of an entity or of the world, found again on every call, so that a
// handle never outlives its timer.
struct TimerRef {
  enum class Kind { Own, Entity, World, NoPauseWorld };
  Kind kind = Kind::Own;
  std::shared_ptr<Timer> owned;
  platform::engine::ObjectRef<GameEntity> entity;
  // The world's game clock, which tells that world from any later one.
  std::weak_ptr<GameTime> worldClock;

  Timer& Get() const {
    switch (kind) {
      case Kind::Own: return *owned;
      case Kind::Entity: {
        GameEntity* host = entity.Get();
        Timer* timer = host && !host->isDestried() ? host->timer() : nullptr;
        if (timer == nullptr) throw std::runtime_error("the entity of this timer is gone");
        return *timer;
      }
      case Kind::World:
      case Kind::NoPauseWorld: break;
    }
    GameWorld* world = GameWorld::activedWorld();
    const std::shared_ptr<GameTime> clock = worldClock.lock();
    if (world == nullptr || world->isDisposed() || clock == nullptr || world->gameTimeClock() != clock) {
      throw std::runtime_error("the world of this timer is gone");
    }
    return kind == Kind::World ? world->timer() : world->noPauseTimer();
  }
};

}  // namespace
}  // namespace GameLogic

namespace platform::lua::detail {

template <>
struct Stack<GameLogic::ScriptDataValue> {
  static GameLogic::ScriptDataValue Get(lua_State* L, int index) {
    GameLogic::ScriptDataValue data;
    switch (lua_type(L, index)) {
      case LUA_TNIL: break;
      case LUA_TBOOLEAN: data.value = GameLogic::GameDataValue(lua_toboolean(L, index) != 0); break;
      case LUA_TNUMBER:
        if (lua_isinteger(L, index)) {
          data.value = GameLogic::GameDataValue(Stack<std::int32_t>::Get(L, index));
        } else {
          data.value = GameLogic::GameDataValue(static_cast<float>(lua_tonumber(L, index)));
        }
        break;
      default: data.value = GameLogic::GameDataValue(Stack<GameLogic::float2>::Get(L, index)); break;
    }
    return data;
  }
  static void Push(lua_State* L, const GameLogic::ScriptDataValue& data) {
    using Type = GameLogic::GameDataValue::Type;
    const GameLogic::GameDataValue& v = data.value;
    switch (v.type) {
      case Type::Int: lua_pushinteger(L, v.intValue()); break;
      case Type::Float: lua_pushnumber(L, v.value.floatValue); break;
      case Type::EntityId: lua_pushinteger(L, v.value.entity); break;
      case Type::Bool: lua_pushboolean(L, v.GetBool() ? 1 : 0); break;
      case Type::Float2: Stack<GameLogic::float2>::Push(L, v.value.floa2Value); break;
      default: lua_pushnil(L); break;
    }
  }
};

template <>
struct Stack<GameLogic::BehaviorTypeArg> {
  static GameLogic::BehaviorTypeArg Get(lua_State* L, int index) {
    std::string name;
    if (lua_type(L, index) == LUA_TSTRING) {
      name = lua_tostring(L, index);
    } else if (lua_istable(L, index)) {
      lua_rawgetp(L, LUA_REGISTRYINDEX, &GameLogic::kBehaviorTables);
      if (lua_istable(L, -1)) {
        lua_pushvalue(L, index);
        if (lua_rawget(L, -2) == LUA_TSTRING) name = lua_tostring(L, -1);
        lua_pop(L, 1);
      }
      lua_pop(L, 1);
    }
    const auto& types = GameLogic::BehaviorTypes();
    const auto found = types.find(name);
    if (found == types.end()) throw ConversionError(Expected(L, index, "a component type of the scripts"));
    return {&found->second};
  }
};

template <>
struct Stack<GameLogic::BehaviorAnswer> {
  static void Push(lua_State* L, const GameLogic::BehaviorAnswer& answer) {
    if (answer.add) {
      answer.type->add(L, *answer.entity);
    } else {
      answer.type->get(L, *answer.entity);
    }
  }
};

}  // namespace platform::lua::detail

namespace GameLogic {

namespace entity_lua {
void AddBehaviorType(platform::lua::LuaEnv& env, std::string_view path, BehaviorType type) {
  BehaviorTypes().insert_or_assign(std::string(path), type);
  const std::string name(path);
  env.Install([&name](lua_State* L) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kBehaviorTables);
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushvalue(L, -1);
      lua_rawsetp(L, LUA_REGISTRYINDEX, &kBehaviorTables);
    }
    platform::lua::detail::PushNamespaceTable(L, name);
    lua_pushlstring(L, name.data(), name.size());
    lua_rawset(L, -3);
    lua_pop(L, 1);
  });
}
}  // namespace entity_lua

namespace {

using platform::lua::LuaFunction;
using Task = Timer::TaskHandle;

// A handle whose task has run out, was cancelled or cleared answers with an error.
const Task& Live(const Task& task) {
  if (!task.IsValid()) throw std::runtime_error("the timer task is gone");
  return task;
}

Timer::Action ScriptAction(LuaFunction function) {
  if (!function) return nullptr;
  return [function] {
    auto called = function.Call();
    if (!called.ok()) GameDebug::ErrorLog("Timer task: {0}", called.error().message);
  };
}

std::optional<TimerRef> WorldTimer(TimerRef::Kind kind) {
  GameWorld* world = GameWorld::activedWorld();
  if (world == nullptr || world->isDisposed()) return std::nullopt;
  TimerRef ref;
  ref.kind = kind;
  ref.worldClock = world->gameTimeClock();
  return ref;
}

void BindTimer(platform::lua::LuaEnv& env) {
  env.Class<Task>("GameLogic.Timer.TaskHandle")
      .Property("IsValid", [](const Task& t) { return t.IsValid(); })
      .Method("GetLeftTime", [](const Task& t) { return Live(t).GetLeftTime(); })
      .Method("GetActionTime", [](const Task& t) { return Live(t).GetActionTime(); })
      .Method("Cancel", [](Task& t) { const_cast<Task&>(Live(t)).Cancel(); })
      .Method("SetCircleTime", [](Task& t, float c) { const_cast<Task&>(Live(t)).SetCircleTime(c); })
      .Method("ResetTime", [](Task& t, float delay) { const_cast<Task&>(Live(t)).ResetTime(delay); })
      .Method("SetCountLimit", [](Task& t, std::int32_t n) { const_cast<Task&>(Live(t)).SetCountLimit(n); });
  env.Class<TimerRef>("GameLogic.Timer")
      // On the active world's game clock: its tasks fall due with the battle's time.
      .Constructor([] {
        GameWorld* world = GameWorld::activedWorld();
        if (world == nullptr) throw std::runtime_error("GameLogic.Timer.New: no world runs");
        auto timer = std::make_unique<TimerRef>();
        timer->owned = std::make_shared<Timer>(world->gameTimeClock());
        return timer;
      })
      // The active world's own timers, run inside its ticks: what a task does
      // happens at the same tick whatever the frame time.
      .StaticProperty("worldTimer", [] { return WorldTimer(TimerRef::Kind::World); })
      .StaticProperty("noPauseTimer", [] { return WorldTimer(TimerRef::Kind::NoPauseWorld); })
      .Method("AddDelayAction",
              [](const TimerRef& t, float delayTime, float circleTime, LuaFunction action) {
                return t.Get().AddDelayAction(delayTime, circleTime, ScriptAction(std::move(action)));
              })
      .Method("Update", [](const TimerRef& t) { t.Get().Update(); })
      .Method("ResetTime", [](const TimerRef& t, const Task& task, float time) { t.Get().ResetTime(Live(task), time); })
      .Method("Clear", [](const TimerRef& t) { t.Get().Clear(); })
      .Property("Count", [](const TimerRef& t) { return static_cast<std::int64_t>(t.Get().Count()); })
      // The tasks in schedule order; writing a list keeps those of its tasks
      // and takes the others out (a task of another timer, or a gone one, is
      // an error and nothing changes).
      .Property(
          "sortedList", [](const TimerRef& t) { return t.Get().Tasks(); },
          [](const TimerRef& t, const std::vector<Task>& keep) {
            Timer& timer = t.Get();
            for (const Task& task : keep) {
              if (!timer.Holds(task)) throw std::runtime_error("GameLogic.Timer.sortedList: a task not of this timer");
            }
            for (Task& task : timer.Tasks()) {
              const bool kept = std::any_of(keep.begin(), keep.end(), [&](const Task& k) { return k == task; });
              if (!kept) timer.Remove(task);
            }
          });
}

void BindBlackboard(platform::lua::LuaEnv& env) {
  using Board = BlackboardRef;
  env.Class<Board>("GameLogic.Blackboard")
      .Method("SetValue", [](const Board& b, const std::string& key, ScriptDataValue v) { b.Get().SetValue(key, v.value); })
      .Method("GetValue", [](const Board& b, const std::string& key) { return ScriptDataValue{b.Get().GetValue(key)}; })
      .Method("HasValue", [](const Board& b, const std::string& key) { return b.Get().HasValue(key); })
      .Method("Clear", [](const Board& b) { b.Get().Clear(); });
}

// A script function run once per tick among an entity's updaters. Kept by the
// binding, as the entity owns no updater: a removed one, or one of a disposed
// entity, goes quiet at once and is freed a frame later, once no pass of the
// frame can still be walking a list that names it.
class ScriptUpdater final : public ISelfUpdate {
 public:
  explicit ScriptUpdater(LuaFunction function) : m_function(std::move(function)) {}
  void OnUpdate() override {
    if (!m_function) return;
    auto called = m_function.Call();
    if (!called.ok()) GameDebug::ErrorLog("GameEntity user updater: {0}", called.error().message);
  }
  const LuaFunction& function() const { return m_function; }
  void Quiet() { m_function = LuaFunction(); }

 private:
  LuaFunction m_function;
};

struct KeptUpdater {
  std::weak_ptr<const void> entity;
  GameEntity* host;
  std::unique_ptr<ScriptUpdater> updater;
  int goneSince = -1;  // the frame it went quiet in
};

std::vector<KeptUpdater>& KeptUpdaters() {
  static std::vector<KeptUpdater> kept;
  return kept;
}

void SweepUpdaters() {
  const int frame = platform::engine::Time::frameCount();
  auto& kept = KeptUpdaters();
  for (KeptUpdater& k : kept) {
    if (k.goneSince < 0 && k.entity.expired()) {
      k.updater->Quiet();
      k.goneSince = frame;
    }
  }
  std::erase_if(kept, [frame](const KeptUpdater& k) { return k.goneSince >= 0 && k.goneSince < frame; });
}

void AddScriptUpdater(GameEntity& e, LuaFunction function) {
  if (!function) return;
  SweepUpdaters();
  auto updater = std::make_unique<ScriptUpdater>(std::move(function));
  e.AddUserUpdater(updater.get());
  KeptUpdaters().push_back({ScriptLife(e), &e, std::move(updater)});
}

// Removes the last one added from this function, as a delegate list would.
void RemoveScriptUpdater(GameEntity& e, const LuaFunction& function) {
  SweepUpdaters();
  auto& kept = KeptUpdaters();
  for (auto k = kept.rbegin(); k != kept.rend(); ++k) {
    if (k->goneSince >= 0 || k->host != &e || !(k->updater->function() == function)) {
      continue;
    }
    e.RemoveUserUpdater(k->updater.get());
    k->updater->Quiet();
    k->goneSince = platform::engine::Time::frameCount();
    return;
  }
}

// A component of this entity, or nil.
CollisionBehavior* OwnCollision(GameEntity& e, CollisionBehavior* behavior) {
  if (behavior != nullptr && behavior->hostEntity() != &e) {
    throw std::runtime_error("GameEntity.collisionBehavior: the component belongs to another entity");
  }
  return behavior;
}

void BindCollision(platform::lua::LuaEnv& env) {
  env.Class<CollisionBehavior>("GameLogic.CollisionBehavior")
      .Property("hostEntity", [](const CollisionBehavior& b) { return b.hostEntity(); })
      .Property("destroied", [](const CollisionBehavior& b) { return b.destroied(); })
      .Property("userFlag", &CollisionBehavior::userFlag)
      .Property("hasBody", [](const CollisionBehavior& b) { return b.body() != nullptr; })
      .Method("SetBody",
              [](CollisionBehavior& b, const fw::RecordTable<CollisionReginConfig>& c) { b.SetBody(c.value); })
      .Method("SetBodyData",
              [](CollisionBehavior& b, const fw::RecordTable<CollisionReginConfig>& c) { b.SetBodyData(c.value); })
      .Method("DestroyBody", &CollisionBehavior::DestroyBody)
      .Method("AddUserFlag", &CollisionBehavior::AddUserFlag)
      .Method("RemoveUserFlag", &CollisionBehavior::RemoveUserFlag)
      .Method("CheckUserFlag", &CollisionBehavior::CheckUserFlag);
  RegisterScriptBehavior<CollisionBehavior>(env, "GameLogic.CollisionBehavior");
}

// A script handler of DestroyEvent, equal to every other made from the same
// function. It gets the entity's id: its handle is dead by then.
fw::Delegate<void(GameEntity*)> DestroyHandler(const LuaFunction& function) {
  const fw::DelegateKey key{function.identity(), reinterpret_cast<std::uintptr_t>(function.interpreter())};
  return fw::Delegate<void(GameEntity*)>::Keyed(key, [function](GameEntity* entity) {
    auto called = function.Call(entity ? entity->entityId() : 0u);
    if (!called.ok()) throw std::runtime_error(called.error().message);
  });
}

void BindEntity(platform::lua::LuaEnv& env) {
  env.Enum<GameEntityTag>("GameLogic.GameEntityTag", {{"Agent", GameEntityTag::Agent},
                                                       {"Bullet", GameEntityTag::Bullet},
                                                       {"Collision", GameEntityTag::Collision},
                                                       {"Virtual", GameEntityTag::Virtual}});
  env.Class<GameEntity>("GameLogic.GameEntity")
      .StaticProperty("Empty", [] { return GameEntity::Empty; })
      .Method("Init", &GameEntity::Init)
      .Method("Destroy", &GameEntity::Destroy)
      .Method("DisposeEntity", &GameEntity::DisposeEntity)
      // Without state, so that a call makes the callable where it runs.
      .Method("SetPosition", [](GameEntity& e, float2 position) { e.SetPosition(position); })
      // Turns to face a direction.
      .Method("SetRotation", [](GameEntity& e, float2 direction) { e.SetRotation(direction); })
      .Method("SetLimitiedRotaion", &GameEntity::SetLimitiedRotaion)
      .Method("UpdateBehaviors", &GameEntity::UpdateBehaviors)
      .Method("LateUpdateBehaviors", &GameEntity::LateUpdateBehaviors)
      .Method("OutlineDistance", [](const GameEntity& e, const GameEntity& other) { return e.OutlineDistance(&other); })
      .Method("CenterDistance", [](const GameEntity& e, const GameEntity& other) { return e.CenterDistance(&other); })
      .Method("Equals", [](const GameEntity& e, const GameEntity* other) { return &e == other; })
      .Method("GetHashCode", [](const GameEntity& e) { return static_cast<std::int32_t>(e.entityId()); })
      .Method("AddDestroyEvent",
              [](GameEntity& e, LuaFunction f) {
                if (f) e.DestroyEvent.Add(DestroyHandler(f));
              })
      .Method("RemoveDestroyEvent", [](GameEntity& e, LuaFunction f) { e.DestroyEvent.Remove(DestroyHandler(f)); })
      // A function run once per tick after the entity's components.
      .Method("AddUserUpdater", [](GameEntity& e, LuaFunction f) { AddScriptUpdater(e, std::move(f)); })
      .Method("RemoveUserUpdater", [](GameEntity& e, LuaFunction f) { RemoveScriptUpdater(e, f); })
      .Method("GetBehavior", [](GameEntity& e, BehaviorTypeArg type) { return BehaviorAnswer{type.type, &e, false}; })
      .Method("AddBehavior", [](GameEntity& e, BehaviorTypeArg type) { return BehaviorAnswer{type.type, &e, true}; })
      .Method("GetCollisionBehavior", [](GameEntity& e) { return e.GetCollisionBehavior(); })
      .Property(
          "collisionBehavior", [](const GameEntity& e) { return e.collisionBehavior; },
          [](GameEntity& e, CollisionBehavior* b) { e.collisionBehavior = OwnCollision(e, b); })
      // The view component: none in this build, which registers no view.
      .Method("GetEntityClient", [](const GameEntity&) { return std::nullopt; })
      .Property("entityId", [](const GameEntity& e) { return e.entityId(); })
      .Property("limitiedRotaion", [](const GameEntity& e) { return e.limitiedRotaion(); })
      .Property("position", [](const GameEntity& e) { return e.position(); })
      .Property("rotation", [](const GameEntity& e) { return e.forward(); })
      .Property("angle", [](const GameEntity& e) { return e.angle(); })
      .Property("forward", [](const GameEntity& e) { return e.forward(); })
      .Property("toDestroy", [](const GameEntity& e) { return e.toDestroy(); })
      .Property("isDestried", [](const GameEntity& e) { return e.isDestried(); })
      .Property("entityState", [](const GameEntity& e) { return e.entityState(); })
      .Property("timer",
                [](GameEntity& e) -> std::optional<TimerRef> {
                  if (e.timer() == nullptr) return std::nullopt;
                  TimerRef ref;
                  ref.kind = TimerRef::Kind::Entity;
                  ref.entity = &e;
                  return ref;
                })
      // Writing copies another entity's blackboard into this one.
      .Property(
          "blackboard",
          [](GameEntity& e) {
            BlackboardRef ref;
            ref.entity = &e;
            return ref;
          },
          [](GameEntity& e, const BlackboardRef& board) {
            if (&board.Get() != &e.blackboard()) e.blackboard() = board.Get();
          })
      .Property("stopedUpdate", &GameEntity::stopedUpdate)
      .Property("transformDirty", [](const GameEntity& e) { return e.transformDirty(); },
                [](GameEntity& e, bool dirty) { e.SetTransformDirty(dirty); })
      .Property("entityTag", &GameEntity::entityTag)
      .Property("radius", &GameEntity::radius);
}

// The active world's plain entities; agents are made through its agent manager.
void BindWorldEntities(platform::lua::LuaEnv& env) {
  env.Class<GameWorld>("GameLogic.GameWorld")
      .Function("CreateEntity", [](const std::string& name) -> GameEntity* {
        GameWorld* world = GameWorld::activedWorld();
        EntityManager* manager = world ? world->entityManager() : nullptr;
        return manager ? manager->CreateEntity<GameEntity>(name) : nullptr;
      });
}

}  // namespace

void RegisterGameEntityLua(platform::lua::LuaEnv& env) {
  BindTimer(env);
  BindBlackboard(env);
  BindEntity(env);
  BindCollision(env);
  BindWorldEntities(env);
}

}  // namespace GameLogic
