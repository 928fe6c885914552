/*
 * Sends event 6 to the process-wide start bar and checks that the fill takes the reported fraction
 * only between a show and a hide, and only when it is larger than the present one.
 */
#include <gtest/gtest.h>

#include "framework/events/EventManager.h"
#include "ui/StartGameLoadingBar.h"

namespace {

TEST(StartGameLoadingBarTest, FollowsBootProgressOnlyWhileShownAndOnlyForward) {
  auto& bar = ui::StartGameLoadingBar::Instance();
  bar.SetResourceLoadingProcess(0.1f);
  fw::EventManager::Dispatcher<float, float>(6, 1.0f, 0.5f);
  EXPECT_FLOAT_EQ(bar.fillAmount(), 0.1f);  // hidden: not listening

  bar.ShowResourceLoadingBG(true);
  bar.ShowResourceLoadingBG(true);  // shown twice still listens once
  fw::EventManager::Dispatcher<float, float>(6, 1.0f, 0.5f);
  EXPECT_FLOAT_EQ(bar.fillAmount(), 0.5f);
  fw::EventManager::Dispatcher<float, float>(6, 1.0f, 0.3f);
  EXPECT_FLOAT_EQ(bar.fillAmount(), 0.5f);

  bar.ShowResourceLoadingBG(false);
  // 1.0 is above 0.5, so only the hide can hold this report back.
  fw::EventManager::Dispatcher<float, float>(6, 10.0f, 1.0f);
  EXPECT_FLOAT_EQ(bar.fillAmount(), 0.5f);
}

}  // namespace
