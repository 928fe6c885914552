// How C++ values cross the Lua stack. Push never fails except for a type
// that is not bound (a programming error, thrown); Get throws ConversionError
// for a value of the wrong type. Neither raises a Lua error, so both may run
// inside C++ frames with destructors.
// Bound classes: T& / T* read an instance (T* also nil); pushing a T* or a
// T& result hands out a weak handle (T needs a life token, see ScriptObject);
// pushing a T by value or a unique_ptr<T> gives the scripts their own object.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/lua/detail/Core.h"

namespace platform::lua::detail {

// Bound classes.
template <class T, class Enable = void>
struct Stack {
  static constexpr bool kBound = true;

  static T& Get(lua_State* L, int index) {
    return *static_cast<T*>(CheckObject(L, index, TypeKey<T>(), typeid(T).name()));
  }
  static void Push(lua_State* L, const T& value) {
    auto copy = std::make_unique<T>(value);
    PushOwned(L, TypeKey<T>(), typeid(T).name(), copy.get(), LifeOf(*copy), Delete);
    copy.release();
  }
  static void Delete(void* object) { delete static_cast<T*>(object); }
  static std::shared_ptr<const void> LifeOf(const T& object) {
    if constexpr (WeaklyHeld<T>) {
      return ScriptLife(object);
    } else {
      return nullptr;
    }
  }
};

template <class T>
struct Stack<T*, std::enable_if_t<std::is_class_v<T>>> {
  using U = std::remove_const_t<T>;
  static T* Get(lua_State* L, int index) {
    if (lua_isnil(L, index)) return nullptr;
    return &Stack<U>::Get(L, index);
  }
  static void Push(lua_State* L, T* object) {
    static_assert(WeaklyHeld<U>,
                  "a program object handed to scripts by reference needs a life token (see ScriptObject)");
    if (object == nullptr) {
      lua_pushnil(L);
      return;
    }
    PushHandle(L, TypeKey<U>(), typeid(U).name(), const_cast<U*>(object), ScriptLife(*object));
  }
};

// Reading one takes over an object the scripts own (made by a constructor):
// the program owns it from then on, and the script's value becomes a weak
// handle to it.
template <class T>
struct Stack<std::unique_ptr<T>> {
  static std::unique_ptr<T> Get(lua_State* L, int index) {
    constexpr bool kExact = !std::has_virtual_destructor_v<T>;
    return std::unique_ptr<T>(static_cast<T*>(TakeOwned(L, index, TypeKey<T>(), typeid(T).name(), kExact)));
  }
  static void Push(lua_State* L, std::unique_ptr<T> object) {
    if (!object) {
      lua_pushnil(L);
      return;
    }
    PushOwned(L, TypeKey<T>(), typeid(T).name(), object.get(), Stack<T>::LifeOf(*object),
              Stack<T>::Delete);
    object.release();
  }
};

template <>
struct Stack<bool> {
  static bool Get(lua_State* L, int index) {
    if (!lua_isboolean(L, index)) throw ConversionError(Expected(L, index, "boolean"));
    return lua_toboolean(L, index) != 0;
  }
  static void Push(lua_State* L, bool value) { lua_pushboolean(L, value ? 1 : 0); }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static T Get(lua_State* L, int index) {
    int isInteger = 0;
    lua_Integer value = lua_tointegerx(L, index, &isInteger);
    if (!isInteger) {
      if (lua_isnumber(L, index)) throw ConversionError("number has no integer representation");
      throw ConversionError(Expected(L, index, "number"));
    }
    if (!std::in_range<T>(value)) throw ConversionError("integer out of range");
    return static_cast<T>(value);
  }
  static void Push(lua_State* L, T value) { lua_pushinteger(L, static_cast<lua_Integer>(value)); }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static T Get(lua_State* L, int index) {
    int isNumber = 0;
    lua_Number value = lua_tonumberx(L, index, &isNumber);
    if (!isNumber) throw ConversionError(Expected(L, index, "number"));
    return static_cast<T>(value);
  }
  static void Push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
};

// Enumerations travel as their integer values.
template <class T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
  using Underlying = std::underlying_type_t<T>;
  static T Get(lua_State* L, int index) { return static_cast<T>(Stack<Underlying>::Get(L, index)); }
  static void Push(lua_State* L, T value) {
    Stack<Underlying>::Push(L, static_cast<Underlying>(value));
  }
};

// Strings accept numbers, as Lua's own library does.
inline std::string_view GetStringView(lua_State* L, int index) {
  int type = lua_type(L, index);
  if (type != LUA_TSTRING && type != LUA_TNUMBER) throw ConversionError(Expected(L, index, "string"));
  size_t length = 0;
  const char* text = lua_tolstring(L, index, &length);
  return {text, length};
}

template <>
struct Stack<std::string> {
  static std::string Get(lua_State* L, int index) { return std::string(GetStringView(L, index)); }
  static void Push(lua_State* L, const std::string& value) {
    lua_pushlstring(L, value.data(), value.size());
  }
};

// Only valid while the value stays on the stack: for arguments of a bound call.
template <>
struct Stack<std::string_view> {
  static std::string_view Get(lua_State* L, int index) { return GetStringView(L, index); }
  static void Push(lua_State* L, std::string_view value) {
    lua_pushlstring(L, value.data(), value.size());
  }
};

template <>
struct Stack<const char*> {
  static void Push(lua_State* L, const char* value) {
    if (value == nullptr) {
      lua_pushnil(L);
    } else {
      lua_pushstring(L, value);
    }
  }
};

template <>
struct Stack<std::nullopt_t> {
  static void Push(lua_State* L, std::nullopt_t) { lua_pushnil(L); }
};

// nil reads as an empty optional.
template <class T>
struct Stack<std::optional<T>> {
  static std::optional<T> Get(lua_State* L, int index) {
    if (lua_isnoneornil(L, index)) return std::nullopt;
    return Stack<T>::Get(L, index);
  }
  static void Push(lua_State* L, const std::optional<T>& value) {
    if (value) {
      Stack<T>::Push(L, *value);
    } else {
      lua_pushnil(L);
    }
  }
};

// Byte arrays are script strings, which may hold any bytes.
template <>
struct Stack<std::vector<std::uint8_t>> {
  static std::vector<std::uint8_t> Get(lua_State* L, int index) {
    std::string_view bytes = GetStringView(L, index);
    return {bytes.begin(), bytes.end()};
  }
  static void Push(lua_State* L, const std::vector<std::uint8_t>& bytes) {
    lua_pushlstring(L, reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
};

// Lists are tables with keys 1 to n.
template <class T>
struct Stack<std::vector<T>> {
  static std::vector<T> Get(lua_State* L, int index) {
    if (!lua_istable(L, index)) throw ConversionError(Expected(L, index, "table"));
    index = lua_absindex(L, index);
    std::vector<T> list;
    lua_Unsigned length = lua_rawlen(L, index);
    list.reserve(length);
    for (lua_Unsigned i = 1; i <= length; ++i) {
      lua_rawgeti(L, index, static_cast<lua_Integer>(i));
      try {
        list.push_back(Stack<T>::Get(L, -1));
      } catch (const ConversionError& e) {
        lua_pop(L, 1);
        throw ConversionError("element " + std::to_string(i) + ": " + e.what());
      }
      lua_pop(L, 1);
    }
    return list;
  }
  static void Push(lua_State* L, const std::vector<T>& list) {
    lua_createtable(L, static_cast<int>(list.size()), 0);
    lua_Integer key = 1;
    for (const T& item : list) {
      Stack<T>::Push(L, item);
      lua_rawseti(L, -2, key++);
    }
  }
};

// Maps are tables read into key order, so the table's own traversal order
// (which differs from run to run) never reaches the program.
template <class K, class V>
struct Stack<std::map<K, V>> {
  static std::map<K, V> Get(lua_State* L, int index) {
    if (!lua_istable(L, index)) throw ConversionError(Expected(L, index, "table"));
    index = lua_absindex(L, index);
    std::map<K, V> map;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
      // The key is read from a copy: reading a number as text would change
      // the key itself and lose the traversal.
      lua_pushvalue(L, -2);
      try {
        K key = Stack<K>::Get(L, -1);
        map.insert_or_assign(std::move(key), Stack<V>::Get(L, -2));
      } catch (const ConversionError& e) {
        lua_pop(L, 3);
        throw ConversionError(std::string("map entry: ") + e.what());
      }
      lua_pop(L, 2);
    }
    return map;
  }
  static void Push(lua_State* L, const std::map<K, V>& map) {
    lua_createtable(L, 0, static_cast<int>(map.size()));
    for (const auto& [key, value] : map) {
      Stack<K>::Push(L, key);
      Stack<V>::Push(L, value);
      lua_rawset(L, -3);
    }
  }
};

template <class T>
concept BoundClass = requires { Stack<T>::kBound; };

template <class T>
void Push(lua_State* L, const T& value) {
  Stack<std::decay_t<const T&>>::Push(L, value);
}

}  // namespace platform::lua::detail
