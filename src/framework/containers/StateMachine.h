// StateMachine<T>: a current state, the state before the last change, and an event
// raised on every change, in the order its handlers were added. Handlers are
// delegates, so one is removed through a delegate built anew for the same method
// and target. Changes belong to the main thread; adding and removing handlers is
// safe from any thread.
#pragma once

#include "framework/events/Delegate.h"

namespace fw {

template <class T>
struct StateChangeEvent {
  StateChangeEvent(T newState, T previousState) : newState(newState), previousState(previousState) {}
  T newState;
  T previousState;
};

template <class T>
class StateMachine {
 public:
  using OnStateChangeDelegate = Delegate<void(StateChangeEvent<T>&)>;

  explicit StateMachine(T currentState) : m_currentState(currentState) {}
  virtual ~StateMachine() = default;

  const T& CurrentState() const { return m_currentState; }
  // T's default until the first change.
  const T& PreviousState() const { return m_previousState; }

  // A change to the current state changes nothing and raises nothing.
  virtual void ChangeState(T newState) {
    if (newState == m_currentState) return;
    m_previousState = m_currentState;
    m_currentState = newState;
    if (!OnStateChangeEvent.HasHandlers()) return;
    StateChangeEvent<T> change(m_currentState, m_previousState);
    OnStateChangeEvent.Invoke(change);
  }

  MulticastDelegate<void(StateChangeEvent<T>&)> OnStateChangeEvent;

 private:
  T m_currentState;
  T m_previousState{};
};

}  // namespace fw
