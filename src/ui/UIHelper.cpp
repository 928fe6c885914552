#include "ui/UIHelper.h"

#include <utility>

namespace ui {
namespace {

std::string& OnlineData() {
  static std::string json = "{}";
  return json;
}

}  // namespace

const std::string& UIHelper::GetOnlineDataJson() { return OnlineData(); }

void UIHelper::SetOnlineDataJson(std::string json) { OnlineData() = std::move(json); }

}  // namespace ui
