// Callbacks that handler lists can find again. Two delegates compare equal when
// they call the same method on the same target object, so a handler is removed
// through one built anew for the same method and target. Free functions compare
// by function; a lambda carries a caller-chosen key (owner plus id) and compares
// by that key. A delegate does not own its target: whoever adds a bound delegate
// to a list removes it before the target goes.
//
// MulticastDelegate is an ordered handler list whose add and remove publish a new
// copy of the whole list under a small lock, so concurrent adds and removes lose
// nothing; a call walks the list as it was when the call began, without the lock.
// LocalMulticastDelegate is the same list for an owner that only one thread
// ever reaches (the battle's objects, on the main thread): it takes no lock.
// The copies come from the block pool: lists that come and go with each timeline
// or release reach the heap only while the pool warms up.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/containers/BlockPool.h"

namespace fw {

// The identity of a keyed lambda: an owner (the object or state it belongs to)
// and an id within that owner.
struct DelegateKey {
  const void* owner = nullptr;
  std::uint64_t id = 0;
  friend bool operator==(const DelegateKey&, const DelegateKey&) = default;
};

template <class Sig>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
 public:
  Delegate() = default;
  Delegate(std::nullptr_t) {}  // NOLINT: an empty delegate, like a null pointer

  // The target is held as the method's own class, so a derived pointer and a base
  // pointer to one object give equal delegates.
  template <class T, class C>
    requires std::is_base_of_v<C, T>
  Delegate(T* target, R (C::*method)(A...)) {
    BindMethod<C, decltype(method)>(static_cast<C*>(target), method);
  }
  template <class T, class C>
    requires std::is_base_of_v<C, T>
  Delegate(const T* target, R (C::*method)(A...) const) {
    BindMethod<const C, decltype(method)>(static_cast<const C*>(target), method);
  }
  Delegate(R (*function)(A...)) {  // NOLINT: converts like a function pointer
    if (!function) return;
    kind_ = Kind::Function;
    StoreBytes(function);
    invoke_ = [](const Delegate& d, A... args) -> R {
      return d.template LoadBytes<R (*)(A...)>()(std::forward<A>(args)...);
    };
  }

  // A small lambda of plain values is held in the delegate itself, so that a
  // rule filed per event allocates nothing; others are shared by every copy.
  template <class F>
  static Delegate Keyed(DelegateKey key, F&& callable) {
    using Callable = std::decay_t<F>;
    Delegate d;
    d.kind_ = Kind::Keyed;
    d.target_ = key.owner;
    d.keyId_ = key.id;
    if constexpr (FitsInline<Callable>()) {
      ::new (static_cast<void*>(d.bytes_.at)) Callable(std::forward<F>(callable));
      d.invoke_ = [](const Delegate& self, A... args) -> R {
        return (*std::launder(reinterpret_cast<const Callable*>(self.bytes_.at)))(std::forward<A>(args)...);
      };
    } else {
      // The callable itself in one pooled block, shared by every copy: a
      // std::function around it would take a second block from the heap.
      d.callable_ = MakePooled<Callable>(std::forward<F>(callable));
      d.invoke_ = [](const Delegate& self, A... args) -> R {
        return (*static_cast<Callable*>(self.callable_.get()))(std::forward<A>(args)...);
      };
    }
    return d;
  }

  explicit operator bool() const { return kind_ != Kind::Empty; }
  // The bound object, or the key's owner; null for free functions.
  const void* Target() const { return target_; }

  // Calling an empty delegate raises std::bad_function_call.
  R operator()(A... args) const {
    if (kind_ == Kind::Empty) throw std::bad_function_call();
    return invoke_(*this, std::forward<A>(args)...);
  }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    if (a.kind_ != b.kind_ || a.target_ != b.target_) return false;
    switch (a.kind_) {
      case Kind::Empty:
        return true;
      case Kind::Keyed:
        return a.keyId_ == b.keyId_;
      default:
        // The invoker stands for the target's class and the method's type.
        return a.invoke_ == b.invoke_ && std::memcmp(a.bytes_.at, b.bytes_.at, sizeof a.bytes_.at) == 0;
    }
  }

 private:
  enum class Kind : std::uint8_t { Empty, Method, Function, Keyed };
  using Invoker = R (*)(const Delegate&, A...);
  // Room for a weak object reference and a value: a per-event rule's usual capture.
  static constexpr size_t kBytes = 3 * sizeof(void*);

  // Copied bytewise with the delegate and never destroyed, so only trivial
  // types; a const call, so that every copy behaves as one shared callable.
  template <class F>
  static constexpr bool FitsInline() {
    return sizeof(F) <= kBytes && alignof(F) <= alignof(void*) && std::is_trivially_copyable_v<F> &&
           std::is_trivially_destructible_v<F> && std::is_invocable_r_v<R, const F&, A...>;
  }

  template <class P>
  void StoreBytes(P pointer) {
    static_assert(sizeof(P) <= kBytes && std::is_trivially_copyable_v<P>);
    std::memcpy(bytes_.at, &pointer, sizeof(P));
  }
  template <class P>
  P LoadBytes() const {
    P pointer;
    std::memcpy(&pointer, bytes_.at, sizeof(P));
    return pointer;
  }

  template <class C, class M>
  void BindMethod(C* target, M method) {
    if (!target || !method) return;
    kind_ = Kind::Method;
    target_ = target;
    StoreBytes(method);
    invoke_ = [](const Delegate& d, A... args) -> R {
      C* self = static_cast<C*>(const_cast<void*>(d.target_));
      return (self->*d.template LoadBytes<M>())(std::forward<A>(args)...);
    };
  }

  Kind kind_ = Kind::Empty;
  const void* target_ = nullptr;
  // In a struct of its own, so that a delegate's copy moves the bytes as one
  // block: a bare array member is copied byte by byte.
  struct Bytes {
    alignas(void*) unsigned char at[kBytes];
  };
  Bytes bytes_ = {};
  std::uint64_t keyId_ = 0;
  Invoker invoke_ = nullptr;
  std::shared_ptr<void> callable_;
};

// The lock of a handler list that only one thread ever reaches.
struct NoLock {
  void lock() {}
  void unlock() {}
};

template <class Sig, class Lock = std::mutex>
class MulticastDelegate;

template <class Lock, class... A>
class MulticastDelegate<void(A...), Lock> {
 public:
  using Handler = Delegate<void(A...)>;

  // Appends; the same handler may be added more than once. Empty ones are ignored.
  void Add(const Handler& handler) {
    if (!handler) return;
    std::lock_guard guard(lock_);
    // Made with its final room: a copy grown by one would take a second block.
    auto next = MakePooled<List>();
    next->reserve((handlers_ ? handlers_->size() : 0) + 1);
    if (handlers_) next->assign(handlers_->begin(), handlers_->end());
    next->push_back(handler);
    handlers_ = std::move(next);
  }
  // Removes the last handler equal to `handler`; nothing when there is none.
  void Remove(const Handler& handler) {
    std::lock_guard guard(lock_);
    if (!handlers_) return;
    const List& current = *handlers_;
    for (size_t i = current.size(); i-- > 0;) {
      if (!(current[i] == handler)) continue;
      // The last one leaves nothing to copy: an empty list is published as none.
      if (current.size() == 1) {
        handlers_ = nullptr;
        return;
      }
      auto next = MakePooled<List>(current);
      next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
      handlers_ = std::move(next);
      return;
    }
  }
  // Drops every handler; a call already walking the list finishes on its copy.
  void Clear() {
    std::lock_guard guard(lock_);
    handlers_ = nullptr;
  }
  bool HasHandlers() const { return Snapshot() != nullptr; }
  // Calls the handlers in the order they were added.
  void Invoke(A... args) const {
    auto list = Snapshot();
    if (!list) return;
    for (const Handler& h : *list) h(args...);
  }

 private:
  using List = std::vector<Handler, PoolAllocator<Handler>>;

  std::shared_ptr<const List> Snapshot() const {
    std::lock_guard guard(lock_);
    return handlers_;
  }

  mutable Lock lock_;
  std::shared_ptr<const List> handlers_;
};

// Not safe to reach from a second thread: for handler lists of single-thread owners.
template <class Sig>
using LocalMulticastDelegate = MulticastDelegate<Sig, NoLock>;

}  // namespace fw
