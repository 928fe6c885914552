// The sample widgets panel on the sample root canvas, driven through the
// pointer at the screen points the UI camera gives its nodes: the points are
// where the nodes show, a held press on the list item is a long press, a
// drag 20 degrees off vertical scrolls the list, the draggable button stays
// in its box and the label is shortened in its font.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/Object.h"
#include "platform/gui/Assets.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/PointerInput.h"
#include "platform/gui/RectTransform.h"
#include "StartupUiFixture.h"
#include "ui/UIDraggableButton.h"
#include "ui/UIEventTrigger.h"
#include "ui/UIHelper.h"
#include "ui/UIPanelManager.h"

namespace ui {
namespace {

using platform::engine::GameObject;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::gui::PointerInput;

class WidgetsPanelTest : public test::StartupUiTest {
 protected:
  static constexpr const char* kPanelFile = "Assets/ResourcesAb/UI/WidgetsPanel.prefab";

  void SetUp() override {
    PointerInput::Reset();
    // The panel's font by its address, as the content catalog would give it.
    platform::engine::SceneFile::SetAssetResolver(
        [](const std::string& address, const std::type_info& type) -> std::shared_ptr<void> {
          if (type != typeid(platform::gui::Font)) return nullptr;
          return platform::gui::DecodeFont(address, test::ReadContent(address));
        });
    platform::engine::Screen::SetResolution(1920, 1080);
    BuildRoot();
    GameObject* made =
        platform::engine::SceneFile::Parse(kPanelFile, test::ReadContent(kPanelFile)).BuildTemplate();
    ASSERT_NE(made, nullptr);
    panel = platform::engine::Object::Instantiate(made);
    VT::UIHelper::GetRootCanvasObject()->GetComponent<UIPanelManager>()->AddPanelToLayer("Main", 20, "", panel);
    engine.RunFrame(0.02f);
    engine.RunFrame(0.02f);
  }
  void TearDown() override {
    PointerInput::Reset();
    platform::engine::SceneFile::SetAssetResolver(nullptr);
  }

  platform::engine::Transform* Node(const std::string& path) const { return panel->transform().Find(path); }
  static Vector2 ScreenOf(const platform::engine::Transform* node) {
    const Vector3 p = VT::UIHelper::RectTransformUtilityWorldToScreenPoint(VT::UIHelper::GetUICamera(), node->position());
    return {p.x, p.y};
  }

  GameObject* panel = nullptr;
};

TEST_F(WidgetsPanelTest, NodesMapToTheScreenPointsTheyShowAt) {
  ASSERT_NE(VT::UIHelper::GetUICamera(), nullptr);
  // The reference resolution is the screen's: canvas units are pixels.
  const Vector2 simple = ScreenOf(Node("Simple"));
  EXPECT_NEAR(simple.x, 960 - 600, 0.5f);
  EXPECT_NEAR(simple.y, 540 + 300, 0.5f);
  Vector2 local;
  const auto* rect = Node("Simple")->gameObject()->GetComponent<platform::gui::RectTransform>();
  ASSERT_TRUE(platform::gui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, simple,
                                                                                    VT::UIHelper::GetUICamera(), local));
  EXPECT_NEAR(local.x, 0, 0.01f);
  EXPECT_NEAR(local.y, 0, 0.01f);
  // A later frame keeps the canvas where its camera sees it.
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.02f);
  EXPECT_NEAR(ScreenOf(Node("Simple")).x, 960 - 600, 0.5f);
}

TEST_F(WidgetsPanelTest, TheListItemLongPressesAndAnAlmostVerticalDragScrollsTheList) {
  auto* trigger = Node("List/Viewport/Content/Item")->gameObject()->GetComponent<UIEventTrigger>();
  ASSERT_NE(trigger, nullptr);
  int longPresses = 0;
  trigger->onLongPress = [&](GameObject*, platform::gui::PointerEventData*) { ++longPresses; };
  const Vector2 at = ScreenOf(Node("List/Viewport/Content/Item"));
  PointerInput::PointerDown(at);
  for (int i = 0; i < 20; ++i) engine.RunFrame(0.02f);
  PointerInput::PointerUp(at);
  EXPECT_EQ(longPresses, 1);

  platform::engine::Transform* content = Node("List/Viewport/Content");
  const float startY = content->localPosition.y;
  const float r = 20.0f * 3.14159265f / 180.0f;
  PointerInput::PointerDown(at);
  for (float d : {20.0f, 80.0f}) PointerInput::PointerMove({at.x - d * std::sin(r), at.y + d * std::cos(r)});
  PointerInput::PointerUp({at.x - 80 * std::sin(r), at.y + 80 * std::cos(r)});
  EXPECT_GT(content->localPosition.y, startY + 50);
}

TEST_F(WidgetsPanelTest, TheDraggableButtonStaysInItsBox) {
  platform::engine::Transform* drag = Node("Box/Drag");
  auto* button = drag->gameObject()->GetComponent<UIDraggableButton>();
  button->container = Node("Box")->gameObject()->GetComponent<platform::gui::RectTransform>();
  const Vector2 from = ScreenOf(drag);
  PointerInput::PointerDown(from);
  PointerInput::PointerMove({from.x + 30, from.y});
  PointerInput::PointerMove({from.x + 2000, from.y + 2000});
  PointerInput::PointerUp({from.x + 2000, from.y + 2000});
  // A 400 x 200 box holds the 60 x 40 button 170 and 80 from its centre.
  const Vector2 to = ScreenOf(drag);
  EXPECT_NEAR(to.x - from.x, 170, 0.5f);
  EXPECT_NEAR(to.y - from.y, 80, 0.5f);
}

TEST_F(WidgetsPanelTest, TheLabelIsShortenedInItsFont) {
  auto* label = Node("Label")->gameObject()->GetComponent<platform::gui::Text>();
  ASSERT_NE(label->font, nullptr);
  const std::string cut = VT::UIHelper::GetOmitTextWithTextComponent(label, "A label far too long for its box");
  ASSERT_GT(cut.size(), 3u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  EXPECT_LE(VT::UIHelper::CalcTextWidth(label, cut), 200.0f);
}

}  // namespace
}  // namespace ui
