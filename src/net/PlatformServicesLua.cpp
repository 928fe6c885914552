// The script interface of the platform services: net.VIVereziviv (with its
// component's settings on `Instance`), net.CrasheyeHelper,
// net.MoaRewardedAdAgent and net.MoaRewardedAd.Status. Property maps cross as
// tables, read in sorted key order whatever order the table iterates in (a
// table whose keys are exactly 1..n is a list); date-times cross as
// `TimeFormat` text. Script callbacks whose interpreter is gone fail as Lua
// calls do: the operation that runs them raises, or logs where it delivers.
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "net/CrasheyeHelper.h"
#include "net/MoaRewardedAd.h"
#include "net/NetLua.h"
#include "net/VIVereziviv.h"

namespace net::detail {

// Wraps a property value so that it gets its own Stack specialisation below, which converts
// between a script value and JSON in both directions.
struct LuaJson {
  VTG::Properties value;
};
// A date-time that scripts see as text; the wrapper's type selects the conversion that parses and
// formats it.
struct LuaDate {
  VTG::DateTime value;
};
// Lets a script pass either one name or a list of names where the C++ side wants a vector.
struct NameList {
  std::vector<std::string> names;
};

}  // namespace net::detail

namespace platform::lua::detail {

// Turns the script value at `index` into JSON, calling itself for table entries. Nil becomes null,
// and types such as functions or userdata throw a ConversionError.
inline VTG::Properties ReadJson(lua_State* L, int index, int depth) {
  // The outermost value has depth 0, so depth 64 is still read and 65 throws. This also ends the
  // recursion on a table that contains itself.
  if (depth > 64) throw ConversionError("properties: tables nest too deep");
  // Made absolute because the pushes below would shift what a negative index refers to.
  index = lua_absindex(L, index);
  switch (lua_type(L, index)) {
    case LUA_TNIL:
    case LUA_TNONE: return nullptr;
    case LUA_TBOOLEAN: return lua_toboolean(L, index) != 0;
    case LUA_TNUMBER:
      // Lua's two number kinds stay apart: 3 becomes an integer and 3.0 a double. The abTests
      // setter depends on this, as it accepts integer amounts only.
      if (lua_isinteger(L, index)) return static_cast<std::int64_t>(lua_tointeger(L, index));
      return static_cast<double>(lua_tonumber(L, index));
    case LUA_TSTRING: {
      size_t length = 0;
      const char* text = lua_tolstring(L, index, &length);
      return std::string(text, length);
    }
    case LUA_TTABLE: break;
    default: throw ConversionError(Expected(L, index, "a text, number, boolean or table"));
  }
  // Keys as texts, sorted, so that the map's order never depends on the walk's.
  std::vector<std::pair<std::string, int>> keys;  // text, and the integer key or 0
  // Stays true while the keys seen are integers; one text key is enough to make the table a map.
  bool sequence = true;
  lua_Integer count = 0;
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    // Drops the value and leaves the key on top, where the code below reads it and where lua_next
    // needs it to continue the walk.
    lua_pop(L, 1);
    ++count;
    // The key's type is tested before any text conversion, because lua_tolstring would turn a
    // number key into a string in place and confuse lua_next.
    if (lua_type(L, -1) == LUA_TNUMBER && lua_isinteger(L, -1)) {
      keys.emplace_back(std::to_string(lua_tointeger(L, -1)), static_cast<int>(lua_tointeger(L, -1)));
    } else if (lua_type(L, -1) == LUA_TSTRING) {
      size_t length = 0;
      const char* text = lua_tolstring(L, -1, &length);
      keys.emplace_back(std::string(text, length), 0);
      sequence = false;
    } else {
      lua_pop(L, 1);
      throw ConversionError("properties: keys must be texts or integers");
    }
  }
  if (sequence && count > 0) {
    // Table keys are distinct, so n integer keys that all lie in 1..n must be exactly 1..n. Keys
    // 1, 2 and 3 make a list; keys 1, 2 and 4 fail because 4 exceeds the count of 3, and become
    // the map keys "1", "2" and "4".
    for (const auto& [text, number] : keys) sequence = sequence && number >= 1 && number <= count;
  }
  // An empty table fails this test as well and ends up as an empty object, not an empty list; code
  // that expects a list has to accept both.
  if (sequence && count > 0) {
    VTG::Properties list = VTG::Properties::array();
    for (lua_Integer i = 1; i <= count; ++i) {
      lua_geti(L, index, i);
      list.push_back(ReadJson(L, -1, depth + 1));
      lua_pop(L, 1);
    }
    return list;
  }
  // The order is that of texts, not numbers, so key 10 comes before key 2. If a table holds both
  // the text "1" and the integer 1, the pair with 0 sorts first and the integer key's value,
  // written later, is the one kept.
  std::sort(keys.begin(), keys.end());
  VTG::Properties map = VTG::Properties::object();
  for (const auto& [text, number] : keys) {
    if (number != 0) {
      lua_geti(L, index, number);
    } else {
      // The key is pushed with its length and lua_rawget replaces it with the value, so texts
      // containing zero bytes are found too.
      lua_pushlstring(L, text.data(), text.size());
      lua_rawget(L, index);
    }
    map[text] = ReadJson(L, -1, depth + 1);
    lua_pop(L, 1);
  }
  return map;
}

// The reverse of ReadJson: leaves exactly one value on the stack for any input, which is what lets
// the table branches store each item straight after the recursive call. An empty array and an
// empty object both become an empty table, so the difference is lost on the way back.
inline void PushJson(lua_State* L, const VTG::Properties& value) {
  switch (value.type()) {
    case VTG::Properties::value_t::object:
      lua_createtable(L, 0, static_cast<int>(value.size()));
      for (const auto& [key, item] : value.items()) {
        PushJson(L, item);
        // Storing nil in a table leaves the key absent, so a property whose value is null does not
        // show up in the script's table.
        lua_setfield(L, -2, key.c_str());
      }
      return;
    case VTG::Properties::value_t::array:
      lua_createtable(L, static_cast<int>(value.size()), 0);
      for (std::size_t i = 0; i < value.size(); ++i) {
        PushJson(L, value[i]);
        // JSON arrays count from 0 and Lua lists from 1, so item 0 goes to index 1. A null item
        // leaves a gap at its index, and the later items keep their places.
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
      }
      return;
    case VTG::Properties::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      lua_pushlstring(L, text.data(), text.size());
      return;
    }
    case VTG::Properties::value_t::boolean: lua_pushboolean(L, value.get<bool>()); return;
    case VTG::Properties::value_t::number_integer: lua_pushinteger(L, value.get<std::int64_t>()); return;
    // The JSON parser stores non-negative whole numbers as unsigned, so an ordinary 5 from parsed
    // text arrives here and not in the signed case.
    case VTG::Properties::value_t::number_unsigned:
      lua_pushinteger(L, static_cast<lua_Integer>(value.get<std::uint64_t>()));
      return;
    case VTG::Properties::value_t::number_float: lua_pushnumber(L, value.get<double>()); return;
    // Null comes through here, as does any kind without a script counterpart.
    default: lua_pushnil(L); return;
  }
}

template <>
struct Stack<net::detail::LuaJson> {
  static net::detail::LuaJson Get(lua_State* L, int index) { return {ReadJson(L, index, 0)}; }
  static void Push(lua_State* L, const net::detail::LuaJson& json) { PushJson(L, json.value); }
};

template <>
struct Stack<net::detail::LuaDate> {
  static net::detail::LuaDate Get(lua_State* L, int index) {
    size_t length = 0;
    // Only a real string is accepted. The type test comes first because lua_tolstring would also
    // convert a number, changing the script's value on the stack.
    const char* text = lua_type(L, index) == LUA_TSTRING ? lua_tolstring(L, index, &length) : nullptr;
    if (text == nullptr) throw ConversionError(Expected(L, index, "a date-time text"));
    const auto date = VTG::VIVereziviv::ParseTime(std::string_view(text, length));
    // Text that ParseTime cannot read is a conversion failure, so the bound function is not run
    // with a made-up time.
    if (!date) throw ConversionError("a date-time reads yyyy-MM-dd HH:mm:ss.fff");
    return {*date};
  }
  static void Push(lua_State* L, const net::detail::LuaDate& date) {
    const std::string text = VTG::VIVereziviv::FormatTime(date.value);
    lua_pushlstring(L, text.data(), text.size());
  }
};

// Reads "a" as a list of one and {"a", "b"} as two names; an empty table gives an empty list.
// Going back to the script it is a table in every case, even for a single name.
template <>
struct Stack<net::detail::NameList> {
  static net::detail::NameList Get(lua_State* L, int index) {
    net::detail::NameList list;
    if (lua_type(L, index) == LUA_TSTRING) {
      size_t length = 0;
      const char* text = lua_tolstring(L, index, &length);
      list.names.emplace_back(text, length);
      return list;
    }
    if (!lua_istable(L, index)) throw ConversionError(Expected(L, index, "a name or a list of names"));
    // The length operator decides how far to read, so entries under text keys are ignored.
    const lua_Integer n = luaL_len(L, index);
    for (lua_Integer i = 1; i <= n; ++i) {
      lua_geti(L, index, i);
      size_t length = 0;
      const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
      if (text == nullptr) {
        // The entry is popped before throwing, so that the stack is left as it was found.
        lua_pop(L, 1);
        throw ConversionError("names: every entry must be a text");
      }
      list.names.emplace_back(text, length);
      lua_pop(L, 1);
    }
    return list;
  }
  static void Push(lua_State* L, const net::detail::NameList& list) {
    lua_createtable(L, static_cast<int>(list.names.size()), 0);
    for (std::size_t i = 0; i < list.names.size(); ++i) {
      lua_pushlstring(L, list.names[i].data(), list.names[i].size());
      lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
  }
};

}  // namespace platform::lua::detail

namespace net {
namespace {

using detail::LuaDate;
using detail::LuaJson;
using detail::NameList;
using platform::lua::LuaFunction;
using VTG::Properties;
using VTG::VIVereziviv;

// Does for a value already read as JSON what the LuaDate conversion does for a raw argument.
// PropertyOrTimed needs it because its second argument is a date-time in one form and a property
// value in the other, which is known only once the first has been examined.
VTG::DateTime DateOf(const Properties& text) {
  const auto date = text.is_string() ? VIVereziviv::ParseTime(text.get<std::string>()) : std::nullopt;
  if (!date) throw std::invalid_argument("a date-time reads yyyy-MM-dd HH:mm:ss.fff");
  return *date;
}

// The property forms (name, value) and the timed forms (map, date-time) both
// take two arguments: a text first names one property.
template <class One, class Timed>
auto PropertyOrTimed(One one, Timed timed) {
  // Both arguments are taken as LuaJson, which accepts either form, so the choice is made here at
  // run time. ("coins", 5) goes to `one`, while ({coins = 5}, date-time text) goes to `timed`. A
  // first argument that is not a text takes the timed route, where a second argument that is no
  // date-time throws.
  return [one, timed](LuaJson first, LuaJson second) {
    if (first.value.is_string()) return one(first.value.get<std::string>(), second.value);
    timed(first.value, DateOf(second.value));
  };
}

// Binds the component's per-object settings. Enum settings cross as plain integers, the same ones
// that BindAnalytics publishes in its enum tables.
void BindAnalyticsSettings(platform::lua::LuaEnv& env) {
  env.Class<VIVereziviv>("net.VIVereziviv")
      .Property("iOSAppId", &VIVereziviv::iOSAppId)
      .Property("androidAppId", &VIVereziviv::androidAppId)
      .Property("debugAppId", &VIVereziviv::debugAppId)
      .Property("serverUrl", &VIVereziviv::serverUrl)
      .Property("secretKey", &VIVereziviv::secretKey)
      .Property("autoInit", &VIVereziviv::autoInit)
      .Property("enableLog", &VIVereziviv::enableLog)
      .Property(
          "networkType", [](const VIVereziviv& c) { return static_cast<std::int32_t>(c.networkType); },
          [](VIVereziviv& c, std::int32_t v) { c.networkType = static_cast<VTG::NetworkType>(v); })
      .Property(
          "mode", [](const VIVereziviv& c) { return static_cast<std::int32_t>(c.mode); },
          [](VIVereziviv& c, std::int32_t v) { c.mode = static_cast<VTG::Mode>(v); })
      .Property(
          "abTests",
          [](const VIVereziviv& c) {
            Properties list = Properties::array();
            // Each test becomes an object with the two fields that the setter requires, so a list
            // read by a script can be changed and assigned back.
            for (const auto& test : c.abTests) list.push_back({{"amount", test.amount}, {"name", test.name}});
            return LuaJson{list};
          },
          [](VIVereziviv& c, LuaJson list) {
            std::vector<VTG::AbTest> tests;
            // Nil and an empty table both pass and clear the list. The `empty()` test is there for
            // the empty table, which ReadJson delivers as an object and not as an array.
            if (!list.value.is_null() && !list.value.is_array() && !list.value.empty()) {
              throw std::invalid_argument("abTests: a list of {name, amount}");
            }
            for (const auto& item : list.value.is_array() ? list.value : Properties::array()) {
              // The object test must come first, since `value()` throws on anything else. A
              // missing field falls back to null, which fails the type test, so absent and wrongly
              // typed fields get the same message.
              if (!item.is_object() || !item.value("name", Properties()).is_string() ||
                  !item.value("amount", Properties()).is_number_integer()) {
                throw std::invalid_argument("abTests: every entry holds a text name and an integer amount");
              }
              tests.push_back({item["name"].get<std::string>(), item["amount"].get<std::int32_t>()});
            }
            // Assigned only after every entry has passed, so a bad entry throws and leaves the
            // previous tests in place.
            c.abTests = std::move(tests);
          });
}

// Binds the static calls under the class name already used for the settings. A name that appears
// several times has one form per argument list; where two forms have the same number of arguments,
// PropertyOrTimed joins them into one.
void BindAnalytics(platform::lua::LuaEnv& env) {
  BindAnalyticsSettings(env);
  env.Class<VIVereziviv>("net.VIVereziviv")
      .StaticProperty("Instance", [] { return VIVereziviv::Instance(); })
      .StaticProperty("AppId", [] { return VIVereziviv::AppId(); })
      .StaticProperty("TimeFormat", [] { return std::string(VIVereziviv::TimeFormat); })
      .StaticProperty(
          "m_isFirstOpen", [] { return VIVereziviv::m_isFirstOpen; }, [](bool v) { VIVereziviv::m_isFirstOpen = v; })
      .StaticProperty(
          "m_isFirstActive", [] { return VIVereziviv::m_isFirstActive; },
          [](bool v) { VIVereziviv::m_isFirstActive = v; })
      .Function("Init", [](std::string appId) { VIVereziviv::Init(appId); })
      .Function("Track", [](std::string name) { VIVereziviv::Track(name); })
      .Function("Track", [](std::string name, LuaJson properties) { VIVereziviv::Track(name, properties.value); })
      .Function("Track", [](std::string name, LuaJson properties, LuaDate date) {
        VIVereziviv::Track(name, properties.value, date.value);
      })
      .Function("TrackWithJsonData", [](std::string name, std::string json) { VIVereziviv::TrackWithJsonData(name, json); })
      .Function("ParseJsonDataObject", [](std::string json) {
        // Text that is not valid JSON makes `parse` throw, so ParseJsonDataObject is not reached.
        return LuaJson{VIVereziviv::ParseJsonDataObject(nlohmann::ordered_json::parse(json))};
      })
      .Function("TimeEvent", [](std::string name) { VIVereziviv::TimeEvent(name); })
      .Function("Identify", [](std::string id) { VIVereziviv::Identify(id); })
      .Function("GetDistinctId", [] { return VIVereziviv::GetDistinctId(); })
      .Function("GetDeviceId", [] { return VIVereziviv::GetDeviceId(); })
      .Function("Login", [](std::string account) { VIVereziviv::Login(account); })
      .Function("Logout", [] { VIVereziviv::Logout(); })
      .Function("Flush", [] { VIVereziviv::Flush(); })
      .Function("App_Start", [] { VIVereziviv::App_Start(); })
      .Function("App_End", [] { VIVereziviv::App_End(); })
      .Function("SetFirstOpen", [](bool first) { VIVereziviv::SetFirstOpen(first); })
      .Function("GetAbVersion", [](std::string name) { return VIVereziviv::GetAbVersion(name); })
      .Function("ResetAbTests", [] { VIVereziviv::ResetAbTests(); })
      .Function("FormatField", [](std::string name) { return VIVereziviv::FormatField(name); })
      .Function("SetSuperProperties", [](LuaJson p) { VIVereziviv::SetSuperProperties(p.value); })
      .Function("UnsetSuperProperty", [](std::string name) { VIVereziviv::UnsetSuperProperty(name); })
      .Function("GetSuperProperties", [] { return LuaJson{VIVereziviv::GetSuperProperties()}; })
      .Function("ClearSuperProperties", [] { VIVereziviv::ClearSuperProperties(); })
      .Function("UserSet", [](LuaJson p) { VIVereziviv::UserSet(p.value); })
      .Function("UserSet", PropertyOrTimed([](const std::string& n, const Properties& v) { VIVereziviv::UserSet(n, v); },
                                           [](const Properties& p, VTG::DateTime d) { VIVereziviv::UserSet(p, d); }))
      .Function("UserUnset", [](NameList names) { VIVereziviv::UserUnset(names.names); })
      .Function("UserUnset", [](NameList names, LuaDate date) { VIVereziviv::UserUnset(names.names, date.value); })
      .Function("UserSetOnce", [](LuaJson p) { VIVereziviv::UserSetOnce(p.value); })
      .Function("UserSetOnce", [](LuaJson p, LuaDate date) { VIVereziviv::UserSetOnce(p.value, date.value); })
      .Function("UserAdd", [](LuaJson p) { VIVereziviv::UserAdd(p.value); })
      .Function("UserAdd", PropertyOrTimed([](const std::string& n, const Properties& v) { VIVereziviv::UserAdd(n, v); },
                                           [](const Properties& p, VTG::DateTime d) { VIVereziviv::UserAdd(p, d); }))
      .Function("UserAppend", [](LuaJson p) { VIVereziviv::UserAppend(p.value); })
      .Function("UserAppend",
                PropertyOrTimed([](const std::string& n, const Properties& v) { VIVereziviv::UserAppend(n, v); },
                                [](const Properties& p, VTG::DateTime d) { VIVereziviv::UserAppend(p, d); }))
      .Function("UserDelete", [] { VIVereziviv::UserDelete(); })
      .Function("UserDelete", [](LuaDate date) { VIVereziviv::UserDelete(date.value); })
      .Function("SetNetworkType",
                [](std::int32_t type) { VIVereziviv::SetNetworkType(static_cast<VTG::NetworkType>(type)); })
      .Function("SetDynamicSuperProperties",
                [](LuaFunction provider) {
                  // Passing nil removes the provider; without this test an empty function would be
                  // wrapped and would fail when called.
                  if (!provider) return VIVereziviv::SetDynamicSuperProperties(nullptr);
                  // The lambda holds its own copy of the function handle, so it stays usable after
                  // this call returns. The script function runs when the provider is asked, not
                  // now. `value()` raises if that call failed, and a provider returning nil yields
                  // null properties.
                  VIVereziviv::SetDynamicSuperProperties(
                      [provider] { return provider.Call<LuaJson>().value().value; });
                })
      .Function("OptOutTracking", [] { VIVereziviv::OptOutTracking(); })
      .Function("OptOutTrackingAndDeleteUser", [] { VIVereziviv::OptOutTrackingAndDeleteUser(); })
      .Function("OptInTracking", [] { VIVereziviv::OptInTracking(); })
      .Function("EnableTracking", [](bool enabled) { VIVereziviv::EnableTracking(enabled); })
      .Function("CalibrateTime", [](std::int64_t timestamp) { VIVereziviv::CalibrateTime(timestamp); })
      .Function("CalibrateTimeWithNtp", [](std::string server) { VIVereziviv::CalibrateTimeWithNtp(server); });
  // These numbers must agree with VTG::NetworkType, because `networkType` and SetNetworkType cast
  // the script's integer directly. The same holds for Mode in the next line.
  env.Enum<std::int32_t>("net.VIVereziviv.NetworkType", {{"DEFAULT", 1}, {"WIFI", 2}, {"ALL", 3}});
  env.Enum<std::int32_t>("net.VIVereziviv.Mode", {{"NORMAL", 0}, {"DEBUG", 1}, {"DEBUG_ONLY", 2}});
}

// Binds the crash reporter's static calls. The report functions exist with and without the `extra`
// flag, and the shorter form leaves its default to CrasheyeHelper.
void BindCrasheye(platform::lua::LuaEnv& env) {
  env.Class<CrasheyeHelper>("net.CrasheyeHelper")
      .Function("SetLogFilter", [](std::int32_t lines, std::string filter) { CrasheyeHelper::SetLogFilter(lines, filter); })
      .Function("CrasheyeLogCallback", [](std::string message, std::string stackTrace, std::int32_t type) {
        CrasheyeHelper::CrasheyeLogCallback(message, stackTrace, type);
      })
      .Function("ReportHostException",
                [](std::string title, std::string stack) { CrasheyeHelper::ReportHostException(title, stack); })
      .Function("ReportHostException", [](std::string title, std::string stack, bool extra) {
        CrasheyeHelper::ReportHostException(title, stack, extra);
      })
      .Function("ReportLuaException",
                [](std::string title, std::string stack) { CrasheyeHelper::ReportLuaException(title, stack); })
      .Function("ReportLuaException", [](std::string title, std::string stack, bool extra) {
        CrasheyeHelper::ReportLuaException(title, stack, extra);
      })
      .Function("Register__G__TRACKBACK__",
                [](LuaFunction fn) {
                  // Nil unregisters the handler instead of wrapping an empty function.
                  if (!fn) return CrasheyeHelper::Register__G__TRACKBACK__(nullptr);
                  CrasheyeHelper::Register__G__TRACKBACK__([fn](const std::string& source, const std::string& stack) {
                    // The first `value()` raises if the script call failed. The optional inside it
                    // covers a handler that ran but returned nil, which becomes an empty string.
                    return fn.Call<std::optional<std::string>>(source, stack).value().value_or(std::string());
                  });
                })
      .Function("SetUserIdentifier", [](std::string id) { CrasheyeHelper::SetUserIdentifier(id); });
}

// Create is bound as a plain function because it has no agent yet; the other calls are methods on
// the agent that a script already holds.
void BindRewardedAds(platform::lua::LuaEnv& env) {
  using Represent::MoaRewardedAdAgent;
  env.Class<MoaRewardedAdAgent>("net.MoaRewardedAdAgent")
      .Function("Create", [](std::string typeName) { return MoaRewardedAdAgent::Create(typeName); })
      .Method("InitLib", [](MoaRewardedAdAgent& a) { a.InitLib(); })
      .Method("Init", [](MoaRewardedAdAgent& a, std::string args) { a.Init(args); })
      .Method("IsAdReady", [](MoaRewardedAdAgent& a) { return a.IsAdReady(); })
      .Method("IsAdInvalid", [](MoaRewardedAdAgent& a) { return a.IsAdInvalid(); })
      .Method("Show", [](MoaRewardedAdAgent& a) { a.Show(); })
      .Method("SetCallback",
              [](MoaRewardedAdAgent& a, LuaFunction fn) {
                // Nil clears the callback, as with the other two script hooks.
                if (!fn) return a.SetCallback(nullptr);
                // The script's return value is not used, so `Check()` is what makes a failed call
                // raise instead of passing unnoticed.
                a.SetCallback([fn](const std::string& text) { fn.Call(text).Check(); });
              })
      .Method("HandleEvent", [](MoaRewardedAdAgent& a) { a.HandleEvent(); })
      .Method("AddEvent", [](MoaRewardedAdAgent& a, std::string args) { a.AddEvent(args); });
  // Gives scripts names for the status numbers, so that they need not compare with bare integers.
  env.Enum<std::int32_t>("net.MoaRewardedAd.Status", {{"Uninit", 0}, {"Ready", 1}, {"Playing", 2}, {"Invalid", 3}});
}

}  // namespace

// The entry point that makes these services visible to one interpreter. Each environment needs its
// own call, since the bindings are added to the `env` passed in.
void RegisterPlatformServicesLua(platform::lua::LuaEnv& env) {
  BindAnalytics(env);
  BindCrasheye(env);
  BindRewardedAds(env);
}

}  // namespace net
