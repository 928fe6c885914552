/*
 * Checks the battle panel's log at two levels. A table drives the cut that trims a string to a
 * number of code points, and a panel fed sixty ability events shows a limit holding on the log it
 * builds up.
 */
#include "presentation/BattleControlUI.h"

#include <gtest/gtest.h>

#include <string>

#include "battle/agents/AbilityEvents.h"
#include "presentation/PresentationFixture.h"

namespace view::test {
namespace {

TEST(BattleLogCut, TheCutCountsCodePointsNotBytes) {
  struct Case {
    std::string text;
    size_t limit;
    std::string kept;
  };
  const Case cases[] = {
      {"abcdef", 4, "abcd"},
      {"ab", 4, "ab"},
      {"\xE6\x94\xBB\xE5\x87\xBB" "ab", 1, "\xE6\x94\xBB"},  // a three-byte character is kept whole
      {"a\xF0\x9F\x97\xA1" "b", 2, "a\xF0\x9F\x97\xA1"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    BattleControlUI::CutToCodePoints(text, c.limit);
    EXPECT_EQ(text, c.kept);
  }
}

class PanelTest : public PresentationFixture {};

TEST_F(PanelTest, TheLogKeepsTheNewestFirstWithinItsLimit) {
  auto* panel = platform::engine::GameObject::Create("Panel")->AddComponent<BattleControlUI>();
  GameLogic::ReleasableAbilityEvent released;
  // Each entry holds at least the ten characters of "0 Ability ", so sixty of them come to 600 or
  // more and the log has to be cut to end at exactly 500.
  for (int i = 0; i < 60; ++i) panel->OnReleaseAbility(nullptr, released);
  EXPECT_LE(panel->attackInfo.size(), static_cast<size_t>(BattleControlUI::kLogLimit));
  EXPECT_EQ(panel->LastAttackLine(), "0 Ability ");
  EXPECT_EQ(panel->attackInfo.size(), 500u);
}

}  // namespace
}  // namespace view::test
