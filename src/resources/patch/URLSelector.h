// Ranks candidate server addresses by pinging them: the ones that answered
// first, by their average ping time (fastest first; a time that is not a
// number or infinite last among them), then the ones that did not. Equal
// entries keep the order they were given in. The best one becomes the
// priority address that download paths are joined to. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace res::patch {

class URLSelector {
 public:
  struct UrlData {
    std::string url;
    float pingTime = 0;
    bool result = true;
    // Negative when this entry ranks before `other`, positive after, 0 for
    // a tie.
    int CompareTo(const UrlData& other) const;
  };

  static void SetURLs(const std::vector<std::string>& urls, int pingCount, std::function<void()> callback);
  static void OnPingFinished(bool result, const std::string& url, float avgTime);
  static std::string GetPriorityURL();
  static std::string GetFullURLPath(const std::string& assetPath);
  static bool ChangePriorityURL();

  static const std::vector<UrlData>& AllUrls();
  static int CurSelectUrlIndex();
};

}  // namespace res::patch
