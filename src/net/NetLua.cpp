/*
 * Exposes the game-server client to Lua by registering its settings, callback set, manager and
 * message flags with the interpreter. A script fills a Setting and a NetworkLuaCallBack, obtains a
 * manager from New and passes both to Connect; calls then go through thin lambdas that adapt
 * script values to the C++ signatures. Header tables cross through a Stack specialization, which
 * checks and copies them in both directions. Message flags are combined by Build, which is
 * registered once for each possible number of arguments.
 */
#include "net/NetLua.h"

#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "net/GamePkg.h"
#include "net/NetworkMgr.h"
#include "platform/engine/GameObject.h"

namespace net::detail {

// Handshake headers as a script table of strings; the map keeps them in key
// order, so the order the script table happens to iterate in never matters.
struct HeaderTable {
  std::map<std::string, std::string> map;
};

}  // namespace net::detail

namespace platform::lua::detail {

template <>
struct Stack<net::detail::HeaderTable> {
  static net::detail::HeaderTable Get(lua_State* L, int index) {
    if (!lua_istable(L, index)) throw ConversionError(Expected(L, index, "table"));
    // The pushes below would shift a relative index: -1 would mean the nil key instead of the
    // table.
    index = lua_absindex(L, index);
    net::detail::HeaderTable headers;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
      // Reading the key as a string only when it is one leaves lua_next's key intact.
      if (lua_type(L, -2) != LUA_TSTRING) {
        // Key and value come off before the throw, so the stack is left as it was found.
        lua_pop(L, 2);
        throw ConversionError("Header: names must be strings");
      }
      // Numbers pass too, because lua_tolstring can turn them into text: a value of 7 is stored as
      // "7".
      if (lua_type(L, -1) != LUA_TSTRING && lua_type(L, -1) != LUA_TNUMBER) {
        lua_pop(L, 2);
        throw ConversionError("Header: values must be strings");
      }
      size_t nameLength = 0;
      size_t valueLength = 0;
      const char* name = lua_tolstring(L, -2, &nameLength);
      // lua_tolstring converts a number in its stack slot, so a copy is converted and the original
      // value is left alone.
      lua_pushvalue(L, -1);
      const char* value = lua_tolstring(L, -1, &valueLength);
      // Both texts are copied with their lengths while their Lua strings are still on the stack,
      // so zero bytes inside them survive.
      headers.map.insert_or_assign(std::string(name, nameLength), std::string(value, valueLength));
      // Removes the copy and the value but leaves the key, which lua_next needs to find the next
      // pair.
      lua_pop(L, 2);
    }
    return headers;
  }
  // lua_setfield pops the value it stores, so only the new table is left on the stack.
  static void Push(lua_State* L, const net::detail::HeaderTable& headers) {
    lua_createtable(L, 0, static_cast<int>(headers.map.size()));
    for (const auto& [name, value] : headers.map) {
      lua_pushlstring(L, value.data(), value.size());
      lua_setfield(L, -2, name.c_str());
    }
  }
};

}  // namespace platform::lua::detail

namespace net {

namespace {

// A view without a copy: it is valid only as long as the script string behind it, so it must not
// be kept after the call.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Must equal the number of flags listed in BindMsgFlag, so that Build can take all of them at
// once.
constexpr size_t kFlagCount = 11;

// Ignores its number, so that expanding a pack of indices yields one uint32 parameter for each
// index.
template <size_t>
using Flag = std::uint32_t;

// Registers "Build" once for each number in Counts, each time with a function of exactly that many
// flags.
template <size_t... Counts>
void BindBuild(platform::lua::ClassBuilder<MsgFlagHelper>& helper, std::index_sequence<Counts...>) {
  // Turns a count into a function through its index sequence: indices 0, 1, 2 give a lambda with
  // three parameters, which passes them to Build as one braced list.
  auto make = []<size_t... I>(std::index_sequence<I...>) {
    return [](Flag<I>... flags) { return MsgFlagHelper::Build({flags...}); };
  };
  (helper.Function("Build", make(std::make_index_sequence<Counts>{})), ...);
}

// Reading Header builds a new table from a copy of the map. A script that changes a field of that
// table must assign the whole table back for the Setting to change.
void BindSetting(platform::lua::LuaEnv& env) {
  env.Class<Setting>("net.Setting")
      .Constructor<>()
      .Property("Host", &Setting::Host)
      .Property(
          "Header", [](const Setting& s) { return detail::HeaderTable{s.Header}; },
          [](Setting& s, detail::HeaderTable headers) { s.Header = std::move(headers.map); })
      .Property("AllowPlainTransport", &Setting::AllowPlainTransport);
}

// Connect copies the whole set, so a function assigned here afterwards takes effect only with the
// next Connect.
void BindCallBack(platform::lua::LuaEnv& env) {
  env.Class<NetworkLuaCallBack>("net.NetworkLuaCallBack")
      .Constructor<>()
      .Property("OnConnecting", &NetworkLuaCallBack::OnConnecting)
      .Property("OnConnected", &NetworkLuaCallBack::OnConnected)
      .Property("OnClosed", &NetworkLuaCallBack::OnClosed)
      .Property("OnError", &NetworkLuaCallBack::OnError)
      .Property("OnSentSuccess", &NetworkLuaCallBack::OnSentSuccess)
      .Property("OnSentFail", &NetworkLuaCallBack::OnSentFail)
      .Property("OnReceived", &NetworkLuaCallBack::OnReceived);
}

void BindNetworkMgr(platform::lua::LuaEnv& env) {
  env.Class<NetworkMgr>("net.NetworkMgr")
      .Function("New",
                []() -> NetworkMgr* {
                  auto* object = platform::engine::GameObject::Create("NetworkMgr");
                  // Without an engine object there is nothing to attach the component to, so the
                  // script gets an error rather than a nil manager.
                  if (!object) throw std::runtime_error("net.NetworkMgr.New: there is no engine");
                  return object->AddComponent<NetworkMgr>();
                })
      .Method("Connect", [](NetworkMgr& mgr, const Setting& setting,
                            const NetworkLuaCallBack& callBack) { mgr.Connect(setting, callBack); })
      .Method("Close", [](NetworkMgr& mgr) { mgr.Close(); })
      .Method("RpcCall", [](NetworkMgr& mgr, std::uint32_t cmd, std::uint32_t msgFlag,
                            std::string_view data) { return mgr.RpcCall(cmd, msgFlag, Bytes(data)); })
      .Method("RpcPush", [](NetworkMgr& mgr, std::uint32_t cmd, std::uint32_t msgFlag,
                            std::string_view data) { mgr.RpcPush(cmd, msgFlag, Bytes(data)); })
      .Method("IsValid", [](const NetworkMgr& mgr) { return mgr.IsValid(); })
      .Method("Update", [](NetworkMgr& mgr) { mgr.Update(); })
      .Method("OnDestroy", [](NetworkMgr& mgr) { mgr.OnDestroy(); })
      .Method("OnApplicationQuit", [](NetworkMgr& mgr) { mgr.OnApplicationQuit(); });
}

void BindMsgFlag(platform::lua::LuaEnv& env) {
  env.Enum<MsgFlag>("net.MsgFlag", {{"JsonRPC", MsgFlag::JsonRPC},
                                    {"Pb", MsgFlag::Pb},
                                    {"Bin", MsgFlag::Bin},
                                    {"Str", MsgFlag::Str},
                                    {"Snappy", MsgFlag::Snappy},
                                    {"Encrypt", MsgFlag::Encrypt},
                                    {"ConnFix", MsgFlag::ConnFix},
                                    {"MoreRetPkg", MsgFlag::MoreRetPkg},
                                    {"MoreRetBuff", MsgFlag::MoreRetBuff},
                                    {"Trans", MsgFlag::Trans},
                                    {"DropAble", MsgFlag::DropAble}});
  auto helper = env.Class<MsgFlagHelper>("net.MsgFlagHelper");
  // The sequence ends one below its argument, so the + 1 is needed to include the full count: 12
  // gives 0 to 11, from Build() to Build with eleven flags.
  BindBuild(helper, std::make_index_sequence<kFlagCount + 1>{});
  helper.Function("IsMatch", &MsgFlagHelper::IsMatch)
      .Function("Append", &MsgFlagHelper::Append)
      .Function("Remove", &MsgFlagHelper::Remove);
}

}  // namespace

// One call sets up the whole interface, as the last two lines bring in the service classes as
// well.
void RegisterNetLua(platform::lua::LuaEnv& env) {
  BindSetting(env);
  BindCallBack(env);
  BindNetworkMgr(env);
  BindMsgFlag(env);
  RegisterNetServicesLua(env);
  RegisterPlatformServicesLua(env);
}

}  // namespace net
