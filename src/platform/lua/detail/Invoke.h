// Turns a C++ callable into an Invoker: reads its parameters from the Lua
// stack (argument 1 upwards; for a method, argument 1 is the instance),
// calls it and pushes its result. Failures are C++ exceptions; the
// trampoline that runs an Invoker turns them into Lua errors only after
// every C++ frame has been left.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/lua/LuaRef.h"
#include "platform/lua/detail/Stack.h"

namespace platform::lua::detail {

template <class F>
struct FnTraits;

template <class R, class... A>
struct FnTraits<R (*)(A...)> {
  using Result = R;
  using Args = std::tuple<A...>;
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};
// A member function takes its object as the first parameter.
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...)> : FnTraits<R (*)(C&, A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const> : FnTraits<R (*)(const C&, A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (*)(C&, A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const noexcept> : FnTraits<R (*)(const C&, A...)> {};

// Lambdas and other function objects: the parameters of their call operator.
template <class Op>
struct CallOperator;
template <class R, class C, class... A>
struct CallOperator<R (C::*)(A...) const> : FnTraits<R (*)(A...)> {};
template <class R, class C, class... A>
struct CallOperator<R (C::*)(A...) const noexcept> : FnTraits<R (*)(A...)> {};
template <class R, class C, class... A>
struct CallOperator<R (C::*)(A...)> : FnTraits<R (*)(A...)> {};
template <class F>
  requires requires { &F::operator(); }
struct FnTraits<F> : CallOperator<decltype(&F::operator())> {};

template <class F>
constexpr int ParamCount() {
  return static_cast<int>(std::tuple_size_v<typename FnTraits<F>::Args>);
}

// Inlined: every bound call reads its arguments through this.
template <class A>
[[gnu::always_inline]] inline decltype(auto) GetArg(lua_State* L, int index) {
  using D = std::remove_cvref_t<A>;
  try {
    return Stack<D>::Get(L, index);
  } catch (const ConversionError& e) {
    throw ArgError(index, e.what());
  }
}

template <class T>
struct IsUniquePtr : std::false_type {};
template <class T>
struct IsUniquePtr<std::unique_ptr<T>> : std::true_type {};

// A result returned by reference to a bound object reaches the scripts as a
// handle to that object; every other result by value.
template <class R>
void PushResult(lua_State* L, R&& result) {
  using D = std::remove_cvref_t<R>;
  if constexpr (std::is_lvalue_reference_v<R> && BoundClass<D>) {
    Stack<D*>::Push(L, const_cast<D*>(&result));
  } else if constexpr (IsUniquePtr<D>::value) {
    Stack<D>::Push(L, std::move(result));
  } else {
    Stack<std::decay_t<R>>::Push(L, result);
  }
}

// An argument read as a unique_ptr was taken over from the scripts: it is
// handed on; every other argument as read.
template <class E>
decltype(auto) Pass(E& argument) {
  if constexpr (IsUniquePtr<std::remove_cv_t<E>>::value) {
    return std::move(argument);
  } else {
    return (argument);
  }
}

template <class R, class F, class... A, size_t... I>
[[gnu::always_inline]] inline int InvokeWith(lua_State* L, const F& f, std::tuple<A...>*, std::index_sequence<I...>) {
  // Braced initialisation reads the arguments left to right.
  std::tuple<decltype(GetArg<A>(L, 0))...> args{GetArg<A>(L, static_cast<int>(I) + 1)...};
  if constexpr (std::is_void_v<R>) {
    std::invoke(f, Pass(std::get<I>(args))...);
    return 0;
  } else {
    PushResult<R>(L, std::invoke(f, Pass(std::get<I>(args))...));
    return 1;
  }
}

// A callable without state (a lambda that captures nothing) is made where it
// is called: the call need not look up its copy.
template <class F>
constexpr bool kStateless = std::is_empty_v<F> && std::is_default_constructible_v<F>;

// `target` is the F an Invoker holds; unused for a callable without state.
template <class F>
[[gnu::always_inline]] inline int Call(lua_State* L, const void* target) {
  using Traits = FnTraits<F>;
  using Args = typename Traits::Args;
  constexpr auto kIndices = std::make_index_sequence<std::tuple_size_v<Args>>{};
  if constexpr (kStateless<F>) {
    return InvokeWith<typename Traits::Result>(L, F{}, static_cast<Args*>(nullptr), kIndices);
  } else {
    return InvokeWith<typename Traits::Result>(L, *static_cast<const F*>(target),
                                               static_cast<Args*>(nullptr), kIndices);
  }
}

// The overload set of the running Lua-facing function.
inline const OverloadSet& SetOf(lua_State* L) {
  return *static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
}

template <class F>
int RunFirst(lua_State* L) noexcept {
  // Every parameter comes from the stack, the instance of a method too: the
  // count fits the first overload exactly when it is its parameter count.
  if (lua_gettop(L) != ParamCount<F>()) return InvokeOverloads(L, SetOf(L));
  try {
    const void* target = nullptr;
    if constexpr (!kStateless<F>) target = SetOf(L).overloads.front().invoke.target.get();
    return Call<F>(L, target);
  } catch (const ArgError& e) {
    PushArgFailure(L, SetOf(L), e);
  } catch (const std::exception& e) {
    PushFailure(L, e.what());
  } catch (...) {
    PushUnknownFailure(L, SetOf(L));
  }
  return -1;
}

// Lua-facing; upvalue: the overload set, whose first overload holds an F.
template <class F>
int CallFirst(lua_State* L) {
  int results = RunFirst<F>(L);
  if (results < 0) return lua_error(L);
  return results;
}

template <class F>
Invoker MakeInvoker(F f) {
  return Invoker{&Call<F>, &CallFirst<F>, std::make_shared<const F>(std::move(f))};
}

}  // namespace platform::lua::detail
