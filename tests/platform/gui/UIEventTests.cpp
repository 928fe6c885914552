/*
 * Checks two rules of UIEvent: an Invoke works from the listeners present when it began, and a
 * copied event has a listener list of its own. Listeners append to a string or add to a counter,
 * so the result shows which ran.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/UIEvent.h"

namespace platform::gui {
namespace {

TEST(UIEvent, InvokeCallsTheListenersPresentWhenItStartsWhateverTheyChange) {
  UIEvent<int> event;
  std::string calls;
  const int first = 0, second = 0, late = 0;
  event.AddListener(
      [&](int v) {
        calls += "a" + std::to_string(v);
        event.RemoveListener(&second);  // still called this time
        event.AddListener([&](int) { calls += "late"; }, &late);
      },
      &first);
  event.AddListener([&](int v) { calls += "b" + std::to_string(v); }, &second);

  event.Invoke(1);
  EXPECT_EQ(calls, "a1b1");
  EXPECT_EQ(event.GetListenerCount(), 2);  // first and late

  calls.clear();
  event.RemoveListener(&first);
  event.Invoke(2);
  EXPECT_EQ(calls, "late");
  event.RemoveListener(nullptr);  // no key removes nothing
  EXPECT_EQ(event.GetListenerCount(), 1);
}

TEST(UIEvent, ACopyKeepsItsOwnListeners) {
  UIEvent<> original;
  int hits = 0;
  original.AddListener([&] { ++hits; });
  UIEvent<> copy = original;
  // The copy starts with the +1 listener and gains the +10 one, so hits ends at 11 although
  // original was emptied.
  copy.AddListener([&] { hits += 10; });
  original.RemoveAllListeners();

  original.Invoke();
  EXPECT_EQ(hits, 0);
  copy.Invoke();
  EXPECT_EQ(hits, 11);
  EXPECT_EQ(original.GetListenerCount(), 0);
  EXPECT_EQ(copy.GetListenerCount(), 2);
}

}  // namespace
}  // namespace platform::gui
