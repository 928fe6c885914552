// Authored records as the scripts make and hold them. `GameLogic.<Name>.New{...}`
// makes a record of any registered class with fields from a table of its JSON's
// shape; a record is a shared reference to the object, exactly as an authored
// asset's field holds it: what the battle keeps of it and what the scripts keep
// stay one object, freed once both let go. Fields read and write by name with
// the asset reader's type checks; the functions of the record's class table
// (and of its bases') are its methods. Main thread only.
#pragma once

#include <memory>
#include <string_view>

#include "framework/data/ClassRegistry.h"
#include "platform/lua/LuaEnv.h"

namespace fw {

// Gives every registered class with fields whose class table (at its full
// name) has no `New` yet the record form's `New`. Run after the classes bound
// by value, which keep their own constructors.
void RegisterRecordForms(platform::lua::LuaEnv& env);

namespace lua_fields {
// The object of the record at `index`, or null when it is no record.
const std::shared_ptr<JsonSerializable>* ToRecord(lua_State* L, int index);
}  // namespace lua_fields

// An argument read from a table of T's fields: the table constructor of the
// classes bound by value (`GameLogic.AgentConfig.New{...}`), with the record
// form's checks.
template <class T>
struct RecordTable {
  T value;
};

}  // namespace fw

namespace platform::lua::detail {

template <class T>
struct Stack<fw::RecordTable<T>> {
  static fw::RecordTable<T> Get(lua_State* L, int index) {
    if (!lua_istable(L, index)) throw ConversionError(Expected(L, index, "table of fields"));
    fw::RecordTable<T> record{};
    const fw::ClassRegistry::ClassInfo* info = fw::ClassRegistry::Of<T>();
    try {
      fw::lua_fields::ReadFields(L, index, record.value, info ? info->fullName : std::string("record"));
    } catch (const fw::JsonFieldError& e) {
      throw ConversionError(e.what());
    }
    return record;
  }
};

}  // namespace platform::lua::detail
