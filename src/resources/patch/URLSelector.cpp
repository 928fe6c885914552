/*
 * Ranks servers by ping time and hands out the one in force. SetURLs replaces the single shared
 * selection and starts the pings; OnPingFinished collects the reports, and the one that completes
 * the count sorts the list and runs the callback. Before that, addresses stand in the order given.
 */
#include "resources/patch/URLSelector.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "resources/AppServices.h"

namespace res::patch {

namespace {

struct Selection {
  std::vector<URLSelector::UrlData> s_AllUrls;
  int s_CurPingCount = 0;
  int s_MaxPingCount = 0;
  int s_CurSelectUrlIndex = 0;
  std::function<void()> s_SelectFinished;
  Selection() { s_AllUrls.reserve(4); }
};

Selection& S() {
  static Selection selection;
  return selection;
}

// NaN and infinity rank after every finite time.
bool Finite(float time) { return std::isfinite(time); }

}  // namespace

// Reached servers come first, then finite times, then shorter ones: 30, NaN, unreached, 20 sorts
// to 20, 30, NaN, unreached. NaN is handled apart because comparing it with < would break the
// ordering that the sort requires.
int URLSelector::UrlData::CompareTo(const UrlData& other) const {
  if (result != other.result) return result ? -1 : 1;
  if (!result) return 0;
  const bool mine = Finite(pingTime), theirs = Finite(other.pingTime);
  if (mine != theirs) return mine ? -1 : 1;
  if (!mine || pingTime == other.pingTime) return 0;
  return pingTime < other.pingTime ? -1 : 1;
}

void URLSelector::SetURLs(const std::vector<std::string>& urls, int pingCount, std::function<void()> callback) {
  Selection& s = S();
  s.s_AllUrls.clear();
  s.s_SelectFinished = std::move(callback);
  s.s_CurSelectUrlIndex = s.s_CurPingCount = s.s_MaxPingCount = 0;
  for (const auto& url : urls) {
    if (!url.empty()) s.s_AllUrls.push_back({url, 0.0f, true});
  }
  // Set before the first ping, since a report may arrive during StartPing and is checked against
  // this count.
  s.s_MaxPingCount = static_cast<int>(s.s_AllUrls.size());
  // A copy: a report may come back at once and start another selection.
  const auto entries = s.s_AllUrls;
  for (const auto& entry : entries) {
    AppServices::Get().StartPing(entry.url, pingCount, [](bool reached, const std::string& address, float ms) {
      OnPingFinished(reached, address, ms);
    });
  }
}

void URLSelector::OnPingFinished(bool result, const std::string& url, float avgTime) {
  Selection& s = S();
  for (auto& entry : s.s_AllUrls) {
    if (entry.url == url) {
      entry.pingTime = avgTime;
      entry.result = result;
      break;
    }
  }
  if (++s.s_CurPingCount != s.s_MaxPingCount) return;
  // Stable, so equal entries keep their configured order. An index still at 0 now names the best
  // server.
  std::stable_sort(s.s_AllUrls.begin(), s.s_AllUrls.end(),
                   [](const UrlData& a, const UrlData& b) { return a.CompareTo(b) < 0; });
  if (s.s_SelectFinished) s.s_SelectFinished();
}

std::string URLSelector::GetPriorityURL() {
  const Selection& s = S();
  if (s.s_CurSelectUrlIndex >= 0 && s.s_CurSelectUrlIndex < s.s_MaxPingCount) {
    return s.s_AllUrls[static_cast<std::size_t>(s.s_CurSelectUrlIndex)].url;
  }
  return "";
}

std::string URLSelector::GetFullURLPath(const std::string& assetPath) {
  // assetPath must be relative, because joining an absolute path discards the server part.
  return (std::filesystem::path(GetPriorityURL()) / assetPath).string();
}

bool URLSelector::ChangePriorityURL() {
  Selection& s = S();
  int index = 0;
  // The scan starts at the best rank each time: with all reachable, 0 moves to 1, and 1 back to 0.
  for (; index < s.s_MaxPingCount; ++index) {
    if (index == s.s_CurSelectUrlIndex || !s.s_AllUrls[static_cast<std::size_t>(index)].result) continue;
    s.s_CurSelectUrlIndex = index;
    return true;
  }
  // With no other reachable server the last rank is taken, or 0 for an empty list.
  s.s_CurSelectUrlIndex = s.s_MaxPingCount > 0 ? s.s_MaxPingCount - 1 : 0;
  return false;
}

const std::vector<URLSelector::UrlData>& URLSelector::AllUrls() { return S().s_AllUrls; }
int URLSelector::CurSelectUrlIndex() { return S().s_CurSelectUrlIndex; }

}  // namespace res::patch
