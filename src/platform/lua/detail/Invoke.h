// Turns a C++ callable into an Invoker: reads its parameters from the Lua
// stack (argument 1 upwards; for a method, argument 1 is the instance),
// calls it and pushes its result. Failures are C++ exceptions; the
// trampoline that runs an Invoker turns them into Lua errors only after
// every C++ frame has been left.
#pragma once

#include <functional>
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

template <class A>
decltype(auto) GetArg(lua_State* L, int index) {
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

template <class R, class F, class... A, size_t... I>
int InvokeWith(lua_State* L, const F& f, std::tuple<A...>*, std::index_sequence<I...>) {
  // Braced initialisation reads the arguments left to right.
  std::tuple<decltype(GetArg<A>(L, 0))...> args{GetArg<A>(L, static_cast<int>(I) + 1)...};
  if constexpr (std::is_void_v<R>) {
    std::invoke(f, std::get<I>(args)...);
    return 0;
  } else {
    PushResult<R>(L, std::invoke(f, std::get<I>(args)...));
    return 1;
  }
}

template <class F>
Invoker MakeInvoker(F f) {
  using Traits = FnTraits<F>;
  using Args = typename Traits::Args;
  return [f = std::move(f)](lua_State* L) -> int {
    return InvokeWith<typename Traits::Result>(
        L, f, static_cast<Args*>(nullptr),
        std::make_index_sequence<std::tuple_size_v<Args>>{});
  };
}

}  // namespace platform::lua::detail
