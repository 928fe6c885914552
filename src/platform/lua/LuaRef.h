// References from the program to script values: LuaFunction, LuaTable and
// LuaValue (any value).
// A reference keeps its value alive in the interpreter; copies share one
// registry slot, released when the last copy goes. Once the interpreter is
// disposed every reference is inert: calls, reads and writes fail with an
// error, and nothing touches the closed state. Main thread only.
#pragma once

#include <algorithm>
#include <cstdio>
#include <utility>
#include <string>
#include <vector>

#include <memory>
#include <string_view>

#include "platform/lua/LuaResult.h"
#include "platform/lua/detail/Core.h"
#include "platform/lua/detail/Stack.h"

namespace platform::lua {

namespace detail {
// One registry slot.
struct Ref {
  Ref(std::shared_ptr<Core> core, int slot) : core(std::move(core)), slot(slot) {}
  ~Ref();
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  std::shared_ptr<Core> core;
  int slot;
};

// A reference to the value at `index` (which must not be nil).
std::shared_ptr<Ref> MakeRef(lua_State* L, int index);
void PushRef(lua_State* L, const std::shared_ptr<Ref>& ref);
}  // namespace detail

// A script function. Two references are equal when they name the same
// function of the same interpreter, however they were obtained.
class LuaFunction {
 public:
  LuaFunction() = default;

  explicit operator bool() const { return ref_ != nullptr; }
  bool operator==(const LuaFunction& other) const {
    return identity_ == other.identity_ && Owner() == other.Owner();
  }

  // Calls the function under a protected call. A program object passed by
  // pointer reaches the script as a weak handle; passed by value, as a copy.
  // R is the type of the first result (void: results are dropped).
  template <class R = void, class... A>
  LuaResult<R> Call(const A&... args) const;

  // What makes two references equal: the function and its interpreter, for
  // handler lists that must find a script handler again.
  const void* identity() const { return identity_; }
  const void* interpreter() const { return Owner(); }

 private:
  friend struct detail::Stack<LuaFunction>;
  const detail::Core* Owner() const { return ref_ ? ref_->core.get() : nullptr; }

  std::shared_ptr<detail::Ref> ref_;
  const void* identity_ = nullptr;
};

class LuaValue;

// A script table.
class LuaTable {
 public:
  LuaTable() = default;

  explicit operator bool() const { return ref_ != nullptr; }

  // The member `key` as T, read as a script would (metamethods apply).
  template <class T>
  LuaResult<T> Get(std::string_view key) const;

  // A raw write (no metamethods), so it cannot fail inside Lua; `key` is an
  // integer or a string. Fails only when the interpreter is gone.
  template <class K, class V>
  LuaResult<void> Set(const K& key, const V& value) const;

  // The script value `value` becomes in this table's interpreter (a program
  // object passed by pointer: its weak handle, the one every push of it
  // gives), kept to be set again without being converted anew. Nil for a
  // null pointer; fails only when the interpreter is gone.
  template <class V>
  LuaResult<LuaValue> ValueOf(const V& value) const;
  // Whether `value` lives in this table's interpreter.
  bool SameInterpreter(const LuaValue& value) const;

  // The members whose key and value are texts or numbers, as texts, sorted by
  // key (a raw walk: no metamethods).
  LuaResult<std::vector<std::pair<std::string, std::string>>> TextEntries() const;

  // The text form a script's tostring gives a table without a __tostring
  // ("table: 0x..."): for messages that name a table.
  LuaResult<std::string> Text() const;

 private:
  friend struct detail::Stack<LuaTable>;
  std::shared_ptr<detail::Ref> ref_;
};

// Any script value, nil included: for operations that take whatever the
// scripts pass and hand it on unchanged.
class LuaValue {
 public:
  LuaValue() = default;  // nil
  bool IsNil() const { return ref_ == nullptr; }

 private:
  friend struct detail::Stack<LuaValue>;
  friend class LuaTable;
  std::shared_ptr<detail::Ref> ref_;
};

namespace detail {

template <>
struct Stack<LuaValue> {
  static LuaValue Get(lua_State* L, int index) {
    LuaValue value;
    if (!lua_isnoneornil(L, index)) value.ref_ = MakeRef(L, index);
    return value;
  }
  static void Push(lua_State* L, const LuaValue& value) { PushRef(L, value.ref_); }
};

template <>
struct Stack<LuaFunction> {
  // nil reads as an empty reference.
  static LuaFunction Get(lua_State* L, int index) {
    LuaFunction function;
    if (lua_isnoneornil(L, index)) return function;
    if (lua_type(L, index) != LUA_TFUNCTION) throw ConversionError(Expected(L, index, "function"));
    function.ref_ = MakeRef(L, index);
    function.identity_ = lua_topointer(L, index);
    return function;
  }
  static void Push(lua_State* L, const LuaFunction& function) { PushRef(L, function.ref_); }
};

template <>
struct Stack<LuaTable> {
  static LuaTable Get(lua_State* L, int index) {
    LuaTable table;
    if (lua_isnoneornil(L, index)) return table;
    if (!lua_istable(L, index)) throw ConversionError(Expected(L, index, "table"));
    table.ref_ = MakeRef(L, index);
    return table;
  }
  static void Push(lua_State* L, const LuaTable& table) { PushRef(L, table.ref_); }
};

// Reads the first result of a finished call (above the handler at top + 1)
// and cuts the stack back to `top`.
template <class R>
LuaResult<R> TakeResult(lua_State* L, int top, Subject subject) {
  try {
    R value = Stack<R>::Get(L, top + 2);
    lua_settop(L, top);
    return value;
  } catch (const std::exception& e) {
    lua_settop(L, top);
    return LuaError{subject.Text() + ": " + e.what(), ""};
  }
}

// With the handler at top + 1 and the function at top + 2: pushes the
// arguments, calls, and cuts the stack back to `top`.
template <class R, class... A>
LuaResult<R> CallTop(lua_State* L, int top, Subject subject, const A&... args) {
  try {
    (Push(L, args), ...);
  } catch (const std::exception& e) {
    lua_settop(L, top);
    return LuaError{subject.Text() + ": " + e.what(), ""};
  }
  constexpr int results = std::is_void_v<R> ? 0 : 1;
  if (auto error = ProtectedCall(L, top + 1, static_cast<int>(sizeof...(A)), results)) {
    return std::move(*error);
  }
  if constexpr (std::is_void_v<R>) {
    lua_settop(L, top);
    return {};
  } else {
    return TakeResult<R>(L, top, subject);
  }
}

}  // namespace detail

template <class R, class... A>
LuaResult<R> LuaFunction::Call(const A&... args) const {
  if (!ref_) return LuaError{"call of an empty function reference", ""};
  detail::Entry entry(*ref_->core);
  if (!entry.ok()) return detail::Entry::Disposed();
  lua_State* L = entry.L();
  int top = lua_gettop(L);
  detail::PushMessageHandler(L);
  detail::PushRef(L, ref_);
  return detail::CallTop<R>(L, top, {"function result", {}}, args...);
}

template <class T>
LuaResult<T> LuaTable::Get(std::string_view key) const {
  if (!ref_) return LuaError{"read of an empty table reference", ""};
  detail::Entry entry(*ref_->core);
  if (!entry.ok()) return detail::Entry::Disposed();
  lua_State* L = entry.L();
  int top = lua_gettop(L);
  detail::PushMessageHandler(L);
  lua_pushcfunction(L, [](lua_State* S) {
    lua_gettable(S, 1);
    return 1;
  });
  detail::PushRef(L, ref_);
  lua_pushlstring(L, key.data(), key.size());
  if (auto error = detail::ProtectedCall(L, top + 1, 2, 1)) return std::move(*error);
  return detail::TakeResult<T>(L, top, {"member", key});
}

template <class K, class V>
LuaResult<void> LuaTable::Set(const K& key, const V& value) const {
  static_assert(std::is_integral_v<K> || std::is_convertible_v<const K&, std::string_view>,
                "table keys are integers or strings");
  if (!ref_) return LuaError{"write to an empty table reference", ""};
  detail::Entry entry(*ref_->core);
  if (!entry.ok()) return detail::Entry::Disposed();
  lua_State* L = entry.L();
  int top = lua_gettop(L);
  detail::PushRef(L, ref_);
  try {
    if constexpr (std::is_integral_v<K>) {
      lua_pushinteger(L, static_cast<lua_Integer>(key));
    } else {
      std::string_view text = key;
      lua_pushlstring(L, text.data(), text.size());
    }
    detail::Push(L, value);
  } catch (const std::exception& e) {
    lua_settop(L, top);
    return LuaError{e.what(), ""};
  }
  lua_rawset(L, -3);
  lua_settop(L, top);
  return {};
}

template <class V>
LuaResult<LuaValue> LuaTable::ValueOf(const V& value) const {
  if (!ref_) return LuaError{"conversion through an empty table reference", ""};
  detail::Entry entry(*ref_->core);
  if (!entry.ok()) return detail::Entry::Disposed();
  lua_State* L = entry.L();
  const int top = lua_gettop(L);
  LuaValue out;
  try {
    detail::Push(L, value);
    if (!lua_isnil(L, -1)) out.ref_ = detail::MakeRef(L, -1);
  } catch (const std::exception& e) {
    lua_settop(L, top);
    return LuaError{e.what(), ""};
  }
  lua_settop(L, top);
  return out;
}

inline bool LuaTable::SameInterpreter(const LuaValue& value) const {
  return ref_ != nullptr && value.ref_ != nullptr && ref_->core == value.ref_->core;
}

inline LuaResult<std::string> LuaTable::Text() const {
  if (!ref_) return LuaError{"read of an empty table reference", ""};
  detail::Entry entry(*ref_->core);
  if (!entry.ok()) return detail::Entry::Disposed();
  lua_State* L = entry.L();
  detail::PushRef(L, ref_);
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "table: %p", lua_topointer(L, -1));
  lua_pop(L, 1);
  return std::string(buffer);
}

inline LuaResult<std::vector<std::pair<std::string, std::string>>> LuaTable::TextEntries() const {
  if (!ref_) return LuaError{"read of an empty table reference", ""};
  detail::Entry entry(*ref_->core);
  if (!entry.ok()) return detail::Entry::Disposed();
  lua_State* L = entry.L();
  const int top = lua_gettop(L);
  detail::PushRef(L, ref_);
  std::vector<std::pair<std::string, std::string>> entries;
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    // Copies are converted, so the walk's own key stays as it was.
    if (lua_type(L, -2) == LUA_TSTRING || lua_type(L, -2) == LUA_TNUMBER) {
      if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
        lua_pushvalue(L, -2);
        lua_pushvalue(L, -2);
        std::size_t keyLength = 0, valueLength = 0;
        const char* value = lua_tolstring(L, -1, &valueLength);
        const char* key = lua_tolstring(L, -2, &keyLength);
        entries.emplace_back(std::string(key, keyLength), std::string(value, valueLength));
        lua_pop(L, 2);
      }
    }
    lua_pop(L, 1);
  }
  lua_settop(L, top);
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace platform::lua
