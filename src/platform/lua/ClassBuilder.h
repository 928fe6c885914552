// Binds a C++ class to the scripts as a class table at a dotted path
// ("GameLogic.GameWorld"): static functions and `New` constructors are fields
// of that table, static properties are read and written through it, and
// instances are userdata with the methods and properties bound here.
// Overloads of one name are told apart by their number of arguments.
// Methods take the instance first: a member function, or a callable whose
// first parameter is T& / const T& / T*.
// Binding mistakes (a clashing overload, an unbound base) throw
// std::logic_error. Registration is done by the owning subsystem at start-up.
#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/lua/detail/Core.h"
#include "platform/lua/detail/Invoke.h"

namespace platform::lua {

template <class T>
class ClassBuilder {
 public:
  ClassBuilder(detail::Core& core, detail::ClassInfo& cls) : core_(core), cls_(cls) {}

  // Instances answer to B's members too; B must be bound first.
  template <class B>
  ClassBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    detail::SetBase(core_, cls_, detail::TypeKey<B>(), typeid(B).name(),
                    [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); });
    return *this;
  }

  // `Class.New(a...)`: the scripts own the new object.
  template <class... A>
  ClassBuilder& Constructor() {
    Add(detail::Slot::Constructor, "New", sizeof...(A), [](A... args) {
      return std::make_unique<T>(std::forward<A>(args)...);
    });
    return *this;
  }
  // `Class.New(a...)` through `make`, which returns the new object as a
  // std::unique_ptr<T>: for objects that take more than the scripts hand over.
  template <class F>
  ClassBuilder& Constructor(F make) {
    Add(detail::Slot::Constructor, "New", detail::ParamCount<F>(), std::move(make));
    return *this;
  }

  template <class F>
  ClassBuilder& Method(std::string_view name, F f) {
    static_assert(detail::ParamCount<F>() >= 1, "a method takes the instance first");
    Add(detail::Slot::Method, name, detail::ParamCount<F>() - 1, std::move(f));
    return *this;
  }

  // An operator of the instances ("__add", "__unm", ...), the instance first.
  // Lua hands a unary operator its operand twice.
  template <class F>
  ClassBuilder& Metamethod(std::string_view name, F f) {
    static_assert(detail::ParamCount<F>() >= 1, "a metamethod takes the instance first");
    Add(detail::Slot::Metamethod, name, detail::ParamCount<F>() - 1, std::move(f));
    return *this;
  }

  // A member variable, read and written; or a getter and an optional setter.
  template <class G>
  ClassBuilder& Property(std::string_view name, G getter) {
    if constexpr (std::is_member_object_pointer_v<G>) {
      Add(detail::Slot::Getter, name, 0, [getter](const T& self) { return self.*getter; });
      using V = std::remove_cvref_t<decltype(std::declval<T&>().*getter)>;
      Add(detail::Slot::Setter, name, 1, [getter](T& self, V value) { self.*getter = std::move(value); });
    } else {
      static_assert(detail::ParamCount<G>() == 1, "a getter takes the instance");
      Add(detail::Slot::Getter, name, 0, std::move(getter));
    }
    return *this;
  }
  template <class G, class S>
  ClassBuilder& Property(std::string_view name, G getter, S setter) {
    static_assert(detail::ParamCount<G>() == 1 && detail::ParamCount<S>() == 2,
                  "a getter takes the instance, a setter the instance and the value");
    Add(detail::Slot::Getter, name, 0, std::move(getter));
    Add(detail::Slot::Setter, name, 1, std::move(setter));
    return *this;
  }

  template <class F>
  ClassBuilder& Function(std::string_view name, F f) {
    Add(detail::Slot::Static, name, detail::ParamCount<F>(), std::move(f));
    return *this;
  }

  template <class G>
  ClassBuilder& StaticProperty(std::string_view name, G getter) {
    static_assert(detail::ParamCount<G>() == 0, "a static getter takes no arguments");
    Add(detail::Slot::StaticGetter, name, 0, std::move(getter));
    return *this;
  }
  template <class G, class S>
  ClassBuilder& StaticProperty(std::string_view name, G getter, S setter) {
    static_assert(detail::ParamCount<G>() == 0 && detail::ParamCount<S>() == 1,
                  "a static getter takes no arguments, a static setter the value");
    Add(detail::Slot::StaticGetter, name, 0, std::move(getter));
    Add(detail::Slot::StaticSetter, name, 1, std::move(setter));
    return *this;
  }

 private:
  template <class F>
  void Add(detail::Slot slot, std::string_view name, int arity, F f) {
    detail::AddOverload(core_, cls_, slot, name, arity, detail::MakeInvoker(std::move(f)));
  }

  detail::Core& core_;
  detail::ClassInfo& cls_;
};

}  // namespace platform::lua
