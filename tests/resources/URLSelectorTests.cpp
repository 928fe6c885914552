#include "resources/patch/URLSelector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "resources/AppServices.h"

namespace res::patch {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Scripted {
  // address -> (reached, ms); reported at once.
  std::map<std::string, std::pair<bool, float>> answers;
  std::vector<std::string> pinged;
};

class URLSelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppServices services;
    services.StartPing = [this](const std::string& address, int, AppServices::PingReport report) {
      ping.pinged.push_back(address);
      auto it = ping.answers.find(address);
      if (it != ping.answers.end()) report(it->second.first, address, it->second.second);
    };
    AppServices::Install(std::move(services));
  }
  void TearDown() override { AppServices::Install({}); }
  std::vector<std::string> Order() const {
    std::vector<std::string> out;
    for (const auto& entry : URLSelector::AllUrls()) out.push_back(entry.url);
    return out;
  }
  Scripted ping;
};

TEST_F(URLSelectorTest, AnsweredFirstThenByTimeWithEqualsInTheirOrder) {
  ping.answers = {{"a", {false, 0}},   {"b", {true, 5.0f}}, {"c", {false, 0}},      {"d", {true, 5.0004f}},
                  {"e", {true, kNaN}}, {"f", {true, kInf}}, {"g", {true, 1.0f}},    {"h", {true, 5.0f}}};
  int finished = 0;
  URLSelector::SetURLs({"a", "", "b", "c", "d", "e", "f", "g", "h"}, 3, [&] { ++finished; });
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Order(), (std::vector<std::string>{"g", "b", "h", "d", "e", "f", "a", "c"}));
  EXPECT_EQ(URLSelector::GetPriorityURL(), "g");
  EXPECT_EQ(URLSelector::GetFullURLPath("x/y.bin"), "g/x/y.bin");
  EXPECT_EQ(URLSelector::GetFullURLPath("/abs"), "/abs");

  const URLSelector::UrlData failed{"z", 0, false};
  EXPECT_EQ(failed.CompareTo(failed), 0) << "an entry never ranks after itself";
}

TEST_F(URLSelectorTest, ChangingThePriorityRows) {
  ping.answers = {{"a", {true, 1}}, {"b", {false, 0}}, {"c", {true, 3}}};
  URLSelector::SetURLs({"a", "b", "c"}, 1, nullptr);
  EXPECT_EQ(Order(), (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_TRUE(URLSelector::ChangePriorityURL());
  EXPECT_EQ(URLSelector::GetPriorityURL(), "c");
  EXPECT_TRUE(URLSelector::ChangePriorityURL());
  EXPECT_EQ(URLSelector::GetPriorityURL(), "a");

  ping.answers = {{"only", {true, 1}}};
  URLSelector::SetURLs({"only"}, 1, nullptr);
  EXPECT_FALSE(URLSelector::ChangePriorityURL());
  EXPECT_EQ(URLSelector::CurSelectUrlIndex(), 0);

  URLSelector::SetURLs({"", ""}, 1, [] { ADD_FAILURE() << "nothing to select"; });
  EXPECT_TRUE(ping.pinged.size() == 4u);
  EXPECT_EQ(URLSelector::GetPriorityURL(), "");
  EXPECT_FALSE(URLSelector::ChangePriorityURL());
}

TEST_F(URLSelectorTest, WithoutAPingServiceEveryCandidateFailsAndTheSelectionEndsOnce) {
  AppServices::Install({});
  int finished = 0;
  URLSelector::SetURLs({"a", "b"}, 2, [&] { ++finished; });
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Order(), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(URLSelector::ChangePriorityURL());
}

TEST_F(URLSelectorTest, ACandidateListedTwiceNeverCompletes) {
  // The ping service ignores a second run of an address still being pinged.
  AppServices services;
  services.StartPing = [this](const std::string& address, int, AppServices::PingReport) {
    ping.pinged.push_back(address);
  };
  AppServices::Install(std::move(services));
  int finished = 0;
  URLSelector::SetURLs({"a", "a"}, 1, [&] { ++finished; });
  URLSelector::OnPingFinished(true, "a", 2.0f);
  EXPECT_EQ(finished, 0);
}

}  // namespace
}  // namespace res::patch
