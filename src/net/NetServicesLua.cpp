// The script interface of the report, HTTP and account services:
// net.LogReporterInterface, net.HttpAccessor, net.AccountService and
// net.AccountManager. Forms cross as tables of strings (sent in key order
// whatever order the table iterates in); nil callbacks are skipped, and a
// callback whose interpreter is gone does not run.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "net/AccountManager.h"
#include "net/DownloadSpeedStatistics.h"
#include "net/HttpAccessor.h"
#include "net/LogReporter.h"
#include "net/NetLua.h"

namespace net::detail {

// A type of its own, so that the conversion below applies to forms only and not to every map of
// strings.
struct FormTable {
  Vantor::Common::Utils::Form map;
};
struct TextList {
  std::vector<std::string> texts;
};
// What s_DownloadSpeedAction reads as: a callable that feeds every subscription.
struct SpeedAction {};

}  // namespace net::detail

namespace platform::lua::detail {

// More lenient than the conversion for handshake headers: nil counts as an empty form, names may
// be numbers, and values may be booleans.
template <>
struct Stack<net::detail::FormTable> {
  static net::detail::FormTable Get(lua_State* L, int index) {
    net::detail::FormTable form;
    // A missing or nil argument means a form without fields, so a script can post without building
    // a table.
    if (lua_isnoneornil(L, index)) return form;
    if (!lua_istable(L, index)) throw ConversionError(Expected(L, index, "table"));
    // Fixes the position before the pushes below, which would make a relative index point at
    // another slot.
    index = lua_absindex(L, index);
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
      // Both types are read before anything is converted, since the checks and the boolean case
      // below depend on what the script really passed.
      const int keyType = lua_type(L, -2);
      const int valueType = lua_type(L, -1);
      if ((keyType != LUA_TSTRING && keyType != LUA_TNUMBER) ||
          (valueType != LUA_TSTRING && valueType != LUA_TNUMBER && valueType != LUA_TBOOLEAN)) {
        // Takes off the key and the value so that the error leaves the stack balanced. One bad
        // entry, such as a nested table, rejects the whole form.
        lua_pop(L, 2);
        throw ConversionError("form: names and values must be strings");
      }
      lua_pushvalue(L, -2);  // a copy, so that lua_next's key stays intact
      size_t nameLength = 0;
      const char* name = lua_tolstring(L, -1, &nameLength);
      // Copied before the pop, because the text belongs to the Lua string and may go once that
      // string is off the stack.
      std::string key(name, nameLength);
      lua_pop(L, 1);
      std::string value;
      // lua_tolstring returns null for a boolean, so booleans are spelled out here, with a capital
      // letter: true is sent as "True".
      if (valueType == LUA_TBOOLEAN) {
        value = lua_toboolean(L, -1) ? "True" : "False";
      } else {
        // Converts a copy, so that a number on the stack keeps its type.
        lua_pushvalue(L, -1);
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        value.assign(text, length);
        lua_pop(L, 1);
      }
      // The number 1 and the string "1" become the same name. Only one of them stays, the one
      // lua_next visits last, and that order is not defined.
      form.map.insert_or_assign(std::move(key), std::move(value));
      // Only the value goes; the key stays for lua_next, which removes it itself.
      lua_pop(L, 1);
    }
    return form;
  }
  // Every value goes back as a string, so a form read from a script with the number 5 returns it
  // as "5", and true as "True".
  static void Push(lua_State* L, const net::detail::FormTable& form) {
    lua_createtable(L, 0, static_cast<int>(form.map.size()));
    for (const auto& [name, value] : form.map) {
      lua_pushlstring(L, value.data(), value.size());
      lua_setfield(L, -2, name.c_str());
    }
  }
};

template <>
struct Stack<net::detail::TextList> {
  // Reads positions 1 to n only; named fields of the table are ignored. Nil or a missing argument
  // gives an empty list.
  static net::detail::TextList Get(lua_State* L, int index) {
    net::detail::TextList list;
    if (lua_isnoneornil(L, index)) return list;
    if (!lua_istable(L, index)) throw ConversionError(Expected(L, index, "table"));
    // The length is asked once, before the loop, and luaL_len respects a __len metamethod. A table
    // with holes may report a shorter length than its highest position.
    const lua_Integer n = luaL_len(L, index);
    for (lua_Integer i = 1; i <= n; ++i) {
      // A relative index still works here: every pass pops what it pushed, so the table is in the
      // same place each time.
      lua_geti(L, index, i);
      size_t length = 0;
      const char* text = lua_tolstring(L, -1, &length);
      // A value that is neither string nor number gives null and becomes an empty text, which
      // keeps later entries in their positions: {"a", true, 5} is read as "a", "", "5".
      list.texts.emplace_back(text ? std::string(text, length) : std::string());
      lua_pop(L, 1);
    }
    return list;
  }
  static void Push(lua_State* L, const net::detail::TextList& list) {
    lua_createtable(L, static_cast<int>(list.texts.size()), 0);
    for (std::size_t i = 0; i < list.texts.size(); ++i) {
      lua_pushlstring(L, list.texts[i].data(), list.texts[i].size());
      // Lua arrays start at 1, so texts[0] goes to position 1. lua_rawseti also pops the text.
      lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
  }
};

}  // namespace platform::lua::detail

namespace net {
namespace {

using platform::lua::LuaFunction;
using Vantor::Common::Utils::FailCallback;
using Vantor::Common::Utils::SuccessCallback;

// A nil function becomes an empty callback, not a closure that would call nothing. Otherwise the
// closure owns the function, which keeps it referenced until the request is done with it. Check
// raises a failure of the script as an exception to whoever runs the callback.
SuccessCallback OnSuccess(LuaFunction fn) {
  if (!fn) return nullptr;
  return [fn = std::move(fn)](const std::string& body) { fn.Call(body).Check(); };
}

// Same rules as OnSuccess, but the script function gets no argument and so learns only that the
// request failed.
FailCallback OnFail(LuaFunction fn) {
  if (!fn) return nullptr;
  return [fn = std::move(fn)] { fn.Call().Check(); };
}

// The lambdas fix the argument types the scripts must pass; ids are 64-bit integers throughout.
// The data of RecordUserBehavior goes through TextList, so nil is accepted there and reported as
// an empty list.
void BindLogReporter(platform::lua::LuaEnv& env) {
  using Network::Util::LogReporterInterface;
  env.Class<LogReporterInterface>("net.LogReporterInterface")
      .Function("UserID", [] { return LogReporterInterface::UserID(); })
      .Function("UID", [] { return LogReporterInterface::UID(); })
      .Function("UpdateUserID", [](std::int64_t id) { LogReporterInterface::UpdateUserID(id); })
      .Function("SetUID", [](std::int64_t uid) { LogReporterInterface::SetUID(uid); })
      .Function("RecordLuaLog", [](std::int64_t userID, std::string title, std::string message) {
        LogReporterInterface::RecordLuaLog(userID, title, message);
      })
      .Function("RecordUserBehavior",
                [](std::int64_t aid, std::int64_t uid, std::int32_t level, std::int32_t action, std::int64_t online,
                   std::int64_t game, detail::TextList data) {
                  LogReporterInterface::RecordUserBehavior(aid, uid, level, action, online, game, data.texts);
                })
      .Function("RecordStatisticalData", [](std::int64_t aid, std::int64_t uid, std::string name, std::int32_t type,
                                            std::string parameter, std::string value) {
        LogReporterInterface::RecordStatisticalData(aid, uid, name, type, parameter, value);
      });
}

// Both Post functions take the same arguments in the same order: url, form, success, failure.
// Either function may be nil, and the form may be nil too.
void BindHttp(platform::lua::LuaEnv& env) {
  using Vantor::Common::Utils::HttpAccessor;
  using Vantor::Utils::AccountService;
  env.Class<HttpAccessor>("net.HttpAccessor")
      .Function("Get", [](std::string url, LuaFunction onSuccess, LuaFunction onFail) {
        HttpAccessor::Get(std::move(url), OnSuccess(std::move(onSuccess)), OnFail(std::move(onFail)));
      })
      .Function("Post", [](std::string url, detail::FormTable args, LuaFunction onSuccess, LuaFunction onFail) {
        HttpAccessor::Post(std::move(url), args.map, OnSuccess(std::move(onSuccess)), OnFail(std::move(onFail)));
      });
  env.Class<AccountService>("net.AccountService")
      .Function("Post", [](std::string url, detail::FormTable args, LuaFunction onSuccess, LuaFunction onFail) {
        AccountService::Post(std::move(url), args.map, OnSuccess(std::move(onSuccess)), OnFail(std::move(onFail)));
      })
      .Function("GenGUID", [] { return AccountService::GenGUID(); });
}

// The manager is fetched anew in each call, so the scripts hold no reference to it and call these
// as plain functions, without a self argument.
void BindAccounts(platform::lua::LuaEnv& env) {
  using Vantor::Common::AccountManager;
  env.Class<AccountManager>("net.AccountManager")
      .Function("InitUserManager", [](std::string sdkType) { AccountManager::GetInstance().InitUserManager(sdkType); })
      .Function("Login", [](std::string custom) { AccountManager::GetInstance().Login(custom); })
      .Function("Logout", [](std::string custom) { AccountManager::GetInstance().Logout(custom); })
      .Function("SwitchAccount", [](std::string custom) { AccountManager::GetInstance().SwitchAccount(custom); })
      .Function("GetUid", [] { return AccountManager::GetInstance().GetUid(); })
      .Function("GetName", [] { return AccountManager::GetInstance().GetName(); })
      .Function("GetToken", [] { return AccountManager::GetInstance().GetToken(); })
      .Function("GetIsLogined", [] { return AccountManager::GetInstance().GetIsLogined(); })
      .Function("GetGuidType", [] { return AccountManager::GetGuidType(); });
}

void BindDownloadSpeed(platform::lua::LuaEnv& env) {
  // An empty object is enough, as the call operator feeds the static statistics:
  // s_DownloadSpeedAction(2.5) runs Feed(2.5). It is registered before the property that hands
  // such objects out.
  env.Class<detail::SpeedAction>("net.DownloadSpeedAction")
      .Metamethod("__call", [](detail::SpeedAction&, float speed) { DownloadSpeedStatistics::Feed(speed); });
  // The property reads and writes different types: reading gives a fresh SpeedAction, never the
  // function a script assigned, while writing takes a script function or nil.
  env.Class<DownloadSpeedStatistics>("net.DownloadSpeedStatistics")
      .Function("Begin", [] { DownloadSpeedStatistics::Begin(); })
      .Function("End", [] { DownloadSpeedStatistics::End(); })
      .Function("GetDownloadSpeed", [] { return DownloadSpeedStatistics::GetDownloadSpeed(); })
      .StaticProperty(
          "s_DownloadSpeedAction", [] { return detail::SpeedAction{}; },
          [](LuaFunction fn) {
            // Assigning nil passes on an empty action instead of wrapping a function that cannot
            // be called.
            if (!fn) return DownloadSpeedStatistics::SetDownloadSpeedAction(nullptr);
            // The closure holds the script function for as long as the action itself is kept.
            DownloadSpeedStatistics::SetDownloadSpeedAction([fn = std::move(fn)](float speed) { fn.Call(speed).Check(); });
          });
}

}  // namespace

// No binder refers to a class that another one registers, so their order is free.
void RegisterNetServicesLua(platform::lua::LuaEnv& env) {
  BindDownloadSpeed(env);
  BindLogReporter(env);
  BindHttp(env);
  BindAccounts(env);
}

}  // namespace net
