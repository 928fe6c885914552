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
#include <type_traits>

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
// The failure of a call of an empty function reference.
[[gnu::cold]] LuaError EmptyCall();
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
  [[gnu::always_inline]] inline LuaResult<R> Call(const A&... args) const;

  // What makes two references equal: the function and its interpreter, for
  // handler lists that must find a script handler again.
  const void* identity() const { return identity_; }
  const void* interpreter() const { return Owner(); }

 private:
  friend struct detail::Stack<LuaFunction>;
  const detail::Core* Owner() const { return ref_ ? ref_->core.get() : nullptr; }

  std::shared_ptr<detail::Ref> ref_;
  const void* identity_ = nullptr;
  // Of ref_ (valid while it is set), kept here so that a call reaches the
  // state in fewer steps.
  detail::Core* core_ = nullptr;
  int slot_ = 0;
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
  // Raw writes of `values` at keys `first`, `first` + 1, ..., as that many
  // calls of Set would make them, in one step into the interpreter.
  template <class... V>
  LuaResult<void> SetSequence(lua_Integer first, const V&... values) const;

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
    function.core_ = function.ref_->core.get();
    function.slot_ = function.ref_->slot;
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

// Values whose push cannot fail and gives exactly one value, so that a call
// with only these knows its stack without asking for it.
template <class T>
constexpr bool kPushesOne = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                            std::is_same_v<T, std::string_view>;

// Reads the first result of a finished call (above the handler at top + 1)
// and cuts the stack back to `top`.
template <class R>
LuaResult<R> TakeResult(lua_State* L, int top, const Subject& subject) {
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
LuaResult<R> CallTop(lua_State* L, int top, const Subject& subject, const A&... args) {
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

// Calls the function and its `nargs` arguments on top, and takes them and the
// results off again. The message handler is either pushed just below the
// function (a nested call), or the one kept at kBaseHandler (the outermost
// call), which stays.
template <class R, bool HandlerPushed>
[[gnu::always_inline]] inline LuaResult<R> CallUnderHandler(lua_State* L, int nargs, const Subject& subject) {
  constexpr int results = std::is_void_v<R> ? 0 : 1;
  constexpr int pushed = HandlerPushed ? 1 : 0;
  const int handler = HandlerPushed ? -(nargs + 2) : kBaseHandler;
  if (lua_pcall(L, nargs, results, handler) != LUA_OK) [[unlikely]] {
    // The error object sits on the handler, or on the base.
    return TakeFailure(L, lua_gettop(L) - 1 - pushed);
  }
  if constexpr (std::is_void_v<R>) {
    if constexpr (HandlerPushed) lua_settop(L, -2);
    return {};
  } else {
    try {
      R value = Stack<R>::Get(L, -1);
      lua_settop(L, -2 - pushed);
      return value;
    } catch (const std::exception& e) {
      lua_settop(L, -2 - pushed);
      return LuaError{subject.Text() + ": " + e.what(), ""};
    }
  }
}

}  // namespace detail

// Inlined: the whole of a call from the program is a few steps of the
// interpreter's, and its failures are out of line.
template <class R, class... A>
inline LuaResult<R> LuaFunction::Call(const A&... args) const {
  // A moved-from reference keeps core_: ref_ tells whether it holds one.
  if (!ref_) [[unlikely]] return detail::EmptyCall();
  detail::Entry entry(*core_);
  if (!entry.ok()) [[unlikely]] return detail::Entry::Disposed();
  lua_State* L = entry.L();
  if constexpr ((detail::kPushesOne<A> && ...)) {
    // The slot is of this very state: the entry was made on its core.
    if (entry.outermost()) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, slot_);
      (detail::Push(L, args), ...);
      return detail::CallUnderHandler<R, false>(L, static_cast<int>(sizeof...(A)), {"function result", {}});
    }
    detail::PushMessageHandler(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot_);
    (detail::Push(L, args), ...);
    return detail::CallUnderHandler<R, true>(L, static_cast<int>(sizeof...(A)), {"function result", {}});
  } else {
    int top = lua_gettop(L);
    detail::PushMessageHandler(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot_);
    return detail::CallTop<R>(L, top, {"function result", {}}, args...);
  }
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
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_->slot);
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

template <class... V>
LuaResult<void> LuaTable::SetSequence(lua_Integer first, const V&... values) const {
  if (!ref_) return LuaError{"write to an empty table reference", ""};
  detail::Entry entry(*ref_->core);
  if (!entry.ok()) return detail::Entry::Disposed();
  lua_State* L = entry.L();
  lua_Integer key = first;
  if constexpr ((detail::kPushesOne<V> && ...)) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_->slot);
    ((detail::Push(L, values), lua_rawseti(L, -2, key++)), ...);
    lua_settop(L, -2);
    return {};
  } else {
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_->slot);
    try {
      ((detail::Push(L, values), lua_rawseti(L, top + 1, key++)), ...);
    } catch (const std::exception& e) {
      lua_settop(L, top);
      return LuaError{e.what(), ""};
    }
    lua_settop(L, top);
    return {};
  }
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
