/*
 * Exposes the framework to a Lua interpreter and keeps the process-wide table that maps event
 * record types to the functions that push them to scripts. RegisterScriptInterface is the way in:
 * it runs one binding step per area on the given environment. Script functions handed to the event
 * hub become keyed handlers tied to a token that belongs to that one registration, so handlers of
 * different interpreters stay apart. The record table is independent of any interpreter and is
 * guarded by its own lock.
 */
#include "framework/FrameworkLua.h"

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

#include "framework/Common.h"
#include "framework/NotificationWrap.h"
#include "framework/math/CoordinateSystem2D.h"
#include "framework/events/CsToLuaEventManager.h"
#include "framework/text/Log.h"
#include "framework/events/LuaToCsEventDispatcher.h"
#include "framework/events/TimerForLua.h"
#include "framework/data/TypeUtil.h"

namespace fw {

// The level handles are process-wide and never destroyed: one token each
// gives the scripts one handle per level.
template <LogType L>
const std::shared_ptr<const void>& ScriptLife(const Log::Handle<L>&) {
  // A static inside a template exists once per instantiation, so each level L has its own token,
  // and every handle object of that level yields the same one.
  static const std::shared_ptr<const void> token = std::make_shared<char>();
  return token;
}
// A separate overload with its own static, so the tag handle of a level never shares a token with
// the plain handle of the same level.
template <LogType L>
const std::shared_ptr<const void>& ScriptLife(const Log::TagHandle<L>&) {
  static const std::shared_ptr<const void> token = std::make_shared<char>();
  return token;
}

namespace detail {

namespace {

// Every access to byType goes through mutex: shared for a lookup, exclusive for a change.
struct RecordPushers {
  std::shared_mutex mutex;
  std::unordered_map<TypeKey, RecordPusher> byType;  // lookups only
};

// Built on first use, so a pusher can be added even while other static objects are still being
// initialised, whatever their order.
RecordPushers& Pushers() {
  static RecordPushers pushers;
  return pushers;
}

// Script calls take a variable number of trailing values; the binding tells
// overloads apart by count, so there is one per count up to this.
constexpr size_t kMaxScriptArgs = 9;

// Ignores its index and names the same type each time, which lets a pack of indices be expanded
// into that many parameters: indices 0, 1, 2 give three LuaValue parameters.
template <size_t>
using AnyValue = platform::lua::LuaValue;
template <size_t>
using AnyFormatArg = FormatArg;

// Adds make(index_sequence<N>) as `name` for every N up to kMaxScriptArgs.
template <class T, class Make, size_t... N>
void AddCounted(platform::lua::ClassBuilder<T>& builder, std::string_view name, Make make,
                std::index_sequence<N...>) {
  (builder.Method(name, make(std::make_index_sequence<N>{})), ...);
}

template <class Handle>
void BindLevelHandle(platform::lua::LuaEnv& env, std::string_view path) {
  env.Class<Handle>(path);
}

template <class Handle>
void BindTagHandle(platform::lua::LuaEnv& env, std::string_view path) {
  auto builder = env.Class<Handle>(path);
  // The sequence holds 0 to 9, hence the + 1: ten overloads of Put are added, from tag and format
  // alone up to nine values after them.
  AddCounted(
      builder, "Put",
      []<size_t... I>(std::index_sequence<I...>) {
        return [](const Handle& handle, std::string_view tag, std::string_view format, AnyFormatArg<I>... args) {
          handle.Put(tag, format, args...);
        };
      },
      std::make_index_sequence<kMaxScriptArgs + 1>{});
}

void BindLog(platform::lua::LuaEnv& env) {
  BindLevelHandle<Log::CTrace>(env, "fw.Log.CTrace");
  BindLevelHandle<Log::CDebug>(env, "fw.Log.CDebug");
  BindLevelHandle<Log::CInfo>(env, "fw.Log.CInfo");
  BindLevelHandle<Log::CWarn>(env, "fw.Log.CWarn");
  BindLevelHandle<Log::CError>(env, "fw.Log.CError");
  BindLevelHandle<Log::CFatal>(env, "fw.Log.CFatal");
  BindTagHandle<Log::CTraceByTag>(env, "fw.Log.CTraceByTag");
  BindTagHandle<Log::CDebugByTag>(env, "fw.Log.CDebugByTag");
  BindTagHandle<Log::CInfoByTag>(env, "fw.Log.CInfoByTag");
  BindTagHandle<Log::CWarnByTag>(env, "fw.Log.CWarnByTag");
  BindTagHandle<Log::CErrorByTag>(env, "fw.Log.CErrorByTag");
  BindTagHandle<Log::CFatalByTag>(env, "fw.Log.CFatalByTag");
  // Each property is a getter that asks Log again whenever it runs; no handle is captured at
  // binding time.
  env.Class<Log>("fw.Log")
      .Function("SetGlobalLevel", [](std::int32_t level) { Log::SetGlobalLevel(level); })
      .StaticProperty("Level", [] { return Log::Level(); })
      .StaticProperty("Trace", [] { return Log::Trace(); })
      .StaticProperty("Debug", [] { return Log::Debug(); })
      .StaticProperty("Info", [] { return Log::Info(); })
      .StaticProperty("Warn", [] { return Log::Warn(); })
      .StaticProperty("Error", [] { return Log::Error(); })
      .StaticProperty("Fatal", [] { return Log::Fatal(); })
      .StaticProperty("TraceByTag", [] { return Log::TraceByTag(); })
      .StaticProperty("DebugByTag", [] { return Log::DebugByTag(); })
      .StaticProperty("InfoByTag", [] { return Log::InfoByTag(); })
      .StaticProperty("WarnByTag", [] { return Log::WarnByTag(); })
      .StaticProperty("ErrorByTag", [] { return Log::ErrorByTag(); })
      .StaticProperty("FatalByTag", [] { return Log::FatalByTag(); });
}

// The engine's values the orientation helpers take and give.
void BindEngineMath(platform::lua::LuaEnv& env) {
  using platform::engine::Quaternion;
  using platform::engine::Vector2;
  using platform::engine::Vector3;
  env.Class<Vector2>("platform.engine.Vector2")
      .Constructor<float, float>()
      .Property("x", &Vector2::x)
      .Property("y", &Vector2::y);
  // ToFloat2 is a static function of CoordinateSystem2D in C++, but scripts call it as a method on
  // the vector itself. ToRotation2 on the quaternion below is offered the same way.
  env.Class<Vector3>("platform.engine.Vector3")
      .Constructor<float, float, float>()
      .Property("x", &Vector3::x)
      .Property("y", &Vector3::y)
      .Property("z", &Vector3::z)
      .Method("ToFloat2", [](const Vector3& position) { return CoordinateSystem2D::ToFloat2(position); });
  env.Class<Quaternion>("platform.engine.Quaternion")
      .Constructor<float, float, float, float>()
      .Property("x", &Quaternion::x)
      .Property("y", &Quaternion::y)
      .Property("z", &Quaternion::z)
      .Property("w", &Quaternion::w)
      .Method("ToRotation2", [](const Quaternion& rotation) { return CoordinateSystem2D::ToRotation2(rotation); });
}

// TypeUtil is bound here as well. Its ToEnum ignores the enumeration table it is given and hands
// the integer back, so 3 stays 3 whether or not the table contains it.
void BindOrientation(platform::lua::LuaEnv& env) {
  env.Class<rotation2>("fw.rotation2").Property("s", &rotation2::s).Property("c", &rotation2::c);
  env.Class<CoordinateSystem2D>("fw.CoordinateSystem2D")
      .Function("To2DQuaternion", [](rotation2 rotation) { return CoordinateSystem2D::To2DQuaternion(rotation); })
      .Function("RotateTo", [](Vector2 direction) { return CoordinateSystem2D::RotateTo(direction); })
      .Function("DgreeToRotation", [](float degree) { return CoordinateSystem2D::DgreeToRotation(degree); })
      .Function("rotate", [](RotationArg rotation, Vector2 vector) {
        return CoordinateSystem2D::rotate(rotation.value, vector);
      });
  // Script enumerations are tables of integers, so a value is its own code.
  env.Class<TypeUtil>("fw.TypeUtil")
      .Function("ToInt", [](std::int32_t e) { return TypeUtil::ToInt(e); })
      .Function("ToEnum", [](const platform::lua::LuaTable&, std::int32_t value) { return value; });
}

void BindCommon(platform::lua::LuaEnv& env) {
  // TickCount is a property and reads the clock whenever its getter runs. DnsGetIp is a function,
  // and the calling script waits until the name service has answered.
  env.Class<Common>("fw.Common")
      .StaticProperty("TickCount", [] { return Common::TickCount(); })
      .Function("DnsGetIp", [](std::string_view domain) { return Common::DnsGetIp(domain); });
}

void BindNotificationWrap(platform::lua::LuaEnv& env) {
  env.Class<NotificationWrap>("fw.NotificationWrap")
      .Function("GetInstance", [] { return NotificationWrap::GetInstance(); })
      .Method("RequestAuthorization",
              [](NotificationWrap& wrap, const platform::lua::LuaFunction&) { wrap.RequestAuthorization({}); });
}

// A script function as a dispatcher handler: one per function and interpreter.
DispatcherEvents::Handler ScriptDispatcher(const void* scripts, const ScriptFunction& script) {
  // Equality has to rest on this key, because every call here creates a new closure. The
  // function's identity tells functions apart within one interpreter, and the scripts address
  // separates interpreters.
  DelegateKey key{scripts, reinterpret_cast<std::uintptr_t>(script.identity)};
  // The closure holds its own copy of the function, so the handler does not depend on the
  // ScriptFunction argument outliving this call. Check() is applied to the result of each call.
  return DispatcherEvents::Handler::Keyed(
      key, [function = script.function](int eventId) { function.Call(eventId).Check(); });
}

void BindEventHub(platform::lua::LuaEnv& env) {
  // Lives as long as the interpreter's bindings: the hub drops what these
  // scripts gave it once this is gone.
  std::shared_ptr<const void> scripts = std::make_shared<char>();
  // The lambdas capture the shared pointer by value, and those copies keep the token alive once
  // BindEventHub returns. Capturing only the raw address would end its life right there.
  env.Class<DispatcherEvents>("fw.DispatcherEvents")
      .Method("Add",
              [scripts](DispatcherEvents& event, const ScriptFunction& function) {
                // The token is passed in two roles: its address is part of the handler's key, and
                // the shared pointer tells the event whose lifetime the handler follows.
                event.Add(ScriptDispatcher(scripts.get(), function), scripts);
              })
      .Method("Remove", [scripts](DispatcherEvents& event, const ScriptFunction& function) {
        // Builds a fresh handler that matches the stored one through its key; this works only
        // because Add used the same token address.
        event.Remove(ScriptDispatcher(scripts.get(), function));
      });
  auto hub = env.Class<CsToLuaEventManager>("fw.CsToLuaEventManager");
  // Init receives the same token as Add and Remove above. The getter of pDispatcherEvents spells
  // out its reference return type: a deduced one would be a plain value, and scripts would then
  // not be working on the manager's own member.
  hub.StaticProperty("Instance", [] { return &CsToLuaEventManager::Instance(); })
      .Method("Init", [scripts](CsToLuaEventManager& manager,
                                const platform::lua::LuaTable& table) { manager.Init(table, scripts); })
      .Method("AddListener", &CsToLuaEventManager::AddListener)
      .Method("RemoveListener", &CsToLuaEventManager::RemoveListener)
      .Property("pDispatcherEvents",
                [](CsToLuaEventManager& manager) -> DispatcherEvents& { return manager.pDispatcherEvents; });
  // Ten overloads again, for an event id followed by zero to nine script values. AddCounted takes
  // the builder by non-const reference, which is why hub is a named variable.
  AddCounted(
      hub, "Dispatcher",
      []<size_t... I>(std::index_sequence<I...>) {
        return [](CsToLuaEventManager& manager, int eventId, const AnyValue<I>&... args) {
          manager.Dispatcher(eventId, args...);
        };
      },
      std::make_index_sequence<kMaxScriptArgs + 1>{});
  env.Class<LuaToCsEventDispatcher>("fw.LuaToCsEventDispatcher")
      .Function("StartGameLoadingProcess", &LuaToCsEventDispatcher::StartGameLoadingProcess)
      .Function("ShowStartGameLoadingProcess", &LuaToCsEventDispatcher::ShowStartGameLoadingProcess)
      .Function("ShowGameLoadingUIElem", &LuaToCsEventDispatcher::ShowGameLoadingUIElem)
      .Function("SetResourceLoadingProcess", &LuaToCsEventDispatcher::SetResourceLoadingProcess)
      .Function("SetResourceLoadingText", &LuaToCsEventDispatcher::SetResourceLoadingText)
      .Function("SetUIProcessBarVisible", &LuaToCsEventDispatcher::SetUIProcessBarVisible)
      .Function("SetUIProcessBarTitle", &LuaToCsEventDispatcher::SetUIProcessBarTitle)
      .Function("SetUIProcessBarValue", &LuaToCsEventDispatcher::SetUIProcessBarValue);
}

}  // namespace

// Returns null when no pusher is stored for the type. The result is copied out under the shared
// lock, so the lock is already released when the caller uses the pusher.
RecordPusher FindRecordPusher(TypeKey type) {
  RecordPushers& pushers = Pushers();
  std::shared_lock lock(pushers.mutex);
  auto found = pushers.byType.find(type);
  return found == pushers.byType.end() ? nullptr : found->second;
}

void AddRecordPusher(TypeKey type, RecordPusher pusher) {
  RecordPushers& pushers = Pushers();
  std::unique_lock lock(pushers.mutex);
  // Adding a pusher for a type that already has one replaces the earlier pusher.
  pushers.byType[type] = pusher;
}

// Turns a record name given by a script into its key, and throws std::runtime_error unless a
// pusher is stored for it. The pusher must therefore be added before a script first names the
// type.
TypeKey ScriptRecordType(std::string_view name) {
  TypeKey type = TypeKey::FromName(name);
  // Validity is tested first, so an invalid key is refused without taking the table's lock.
  if (!type.IsValid() || FindRecordPusher(type) == nullptr) {
    throw std::runtime_error("no event record type '" + std::string(name) + "' is offered to the scripts");
  }
  return type;
}

}  // namespace detail

// Meant to run for each interpreter: every call makes a new token in BindEventHub, while the
// record pushers are shared by all of them.
void RegisterScriptInterface(platform::lua::LuaEnv& env) {
  detail::BindLog(env);
  detail::BindEngineMath(env);
  detail::BindOrientation(env);
  detail::BindCommon(env);
  detail::BindNotificationWrap(env);
  detail::BindEventHub(env);
  detail::BindBus<EventBroadcaster>(env, "fw.EventBroadcaster");
  TimerForLua::Bind(env);
}

}  // namespace fw
