// Node-swapping buttons pressed through the pointer: state children, the
// pressed scale and disabled grey of a lone "Normal", the sticky selection.
#include "ui/NodeSwapButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/PointerInput.h"
#include "platform/gui/Registration.h"
#include "ui/UIExtend.h"

namespace ui {
namespace {

using platform::gui::PointerInput;

// Gives each test a canvas with a raycaster and an event system, so that presses sent through
// PointerInput reach the button by the same route as real ones. PointerInput and UIExtend hold
// static state, which is reset on both sides of a test.
class NodeSwapButtonTest : public ::testing::Test {
 protected:
  NodeSwapButtonTest() {
    platform::gui::RegisterComponents();
    PointerInput::Reset();
    UIExtend::ResetForTests();
    // This loader completes inside the call, so no frame has to run before the shader is there.
    UIExtend::LoadShader = [](const std::string&, std::function<void(std::shared_ptr<platform::gui::Shader>)> done) {
      done(std::make_shared<platform::gui::Shader>());
    };
    // Called for its effect, after the loader is in place: the grey material is requested before a
    // button needs it.
    UIExtend::GetGrayMaterial();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<platform::gui::Canvas>();
    canvas->AddComponent<platform::gui::GraphicRaycaster>();
    root = canvas;
    GameObject::Create("EventSystem")->AddComponent<platform::gui::EventSystem>();
  }
  // The loader is static and would outlast the fixture, so it is taken out before the reset.
  ~NodeSwapButtonTest() override {
    PointerInput::Reset();
    UIExtend::LoadShader = nullptr;
    UIExtend::ResetForTests();
  }
  // A 100 x 100 button at the screen's centre with children of these names.
  template <class B>
  B* MakeButton(std::initializer_list<const char*> children) {
    GameObject* object = GameObject::Create("Button");
    object->SetParent(root);
    object->AddComponent<RectTransform>();
    object->AddComponent<Image>();
    for (const char* name : children) {
      GameObject* child = GameObject::Create(name);
      child->SetParent(object);
      child->AddComponent<RectTransform>();
      child->AddComponent<Image>();
    }
    // The button comes last, when its children exist: the test without a "Normal" child catches
    // the error about it during this very call, so the children are looked up by then.
    return object->AddComponent<B>();
  }
  static bool Grey(GameObject* node) { return UIExtend::IsGrayMaterial(node->GetComponent<Image>()->material); }

  platform::engine::Engine engine;
  GameObject* root = nullptr;
};

TEST_F(NodeSwapButtonTest, ALoneNormalChildScalesWhilePressedAndGreysWhileDisabled) {
  auto* button = MakeButton<SimpleButton>({"Normal"});
  GameObject* normal = button->Node("Normal");
  ASSERT_NE(normal, nullptr);
  PointerInput::PointerDown({960, 540});
  EXPECT_FLOAT_EQ(normal->transform().localScale.x, 1.1f);
  PointerInput::PointerUp({960, 540});
  EXPECT_EQ(normal->transform().localScale.x, 1.0f);
  EXPECT_TRUE(normal->activeSelf());

  button->SetInteractable(false);
  EXPECT_TRUE(Grey(normal));
  button->SetInteractable(true);
  EXPECT_FALSE(Grey(normal));
  // Under SetGray the disabled state leaves the grey as it is.
  button->SetGray(true);
  // Without SetGray this round trip would end with the grey removed, as the calls above show; here
  // it must survive.
  button->SetInteractable(false);
  button->SetInteractable(true);
  EXPECT_TRUE(Grey(normal));
}

TEST_F(NodeSwapButtonTest, AStateWithItsOwnChildShowsItAndDoesNotScale) {
  auto* button = MakeButton<SimpleButton>({"Normal", "Pressed"});
  PointerInput::PointerDown({960, 540});
  // With a "Pressed" child present the state is shown by swapping nodes, so the scale of 1.1 used
  // for a lone "Normal" must not appear.
  EXPECT_TRUE(button->Node("Pressed")->activeSelf());
  EXPECT_FALSE(button->Node("Normal")->activeSelf());
  EXPECT_EQ(button->Node("Normal")->transform().localScale.x, 1.0f);
  PointerInput::PointerUp({960, 540});
  // The button covers 910 to 1010 by 490 to 590, so (10, 10) is well outside it.
  PointerInput::PointerMove({10, 10});  // leaves; the press selected it: "Selected" is "Normal"
  EXPECT_TRUE(button->Node("Normal")->activeSelf());
  EXPECT_FALSE(button->Node("Pressed")->activeSelf());
}

TEST_F(NodeSwapButtonTest, TheStickySelectionHoldsThroughHighlightAndPress) {
  auto* button = MakeButton<SimpleButton>({"Normal", "Pressed", "Highlighted", "Selected"});
  button->SetSelected(true);
  EXPECT_TRUE(button->Node("Selected")->activeSelf());
  PointerInput::PointerMove({960, 540});
  PointerInput::PointerDown({960, 540});
  EXPECT_TRUE(button->Node("Selected")->activeSelf());
  EXPECT_FALSE(button->Node("Pressed")->activeSelf());
  // Selecting again while the pointer is held down must change nothing.
  button->SetSelected(true);
  EXPECT_TRUE(button->Node("Selected")->activeSelf());
  // The pointer is still down over the button, yet clearing the selection is expected to bring
  // back "Normal".
  button->SetSelected(false);
  EXPECT_TRUE(button->Node("Normal")->activeSelf());
  EXPECT_FALSE(button->Node("Selected")->activeSelf());
}

TEST_F(NodeSwapButtonTest, WithoutANormalChildAnErrorIsLoggedAndOnlyPresentChildrenShow) {
  std::string out;
  // The sink holds a reference to the local string, so it is removed again as soon as the button
  // is made.
  platform::engine::Debug::SetSink([&out](platform::engine::LogType, std::string_view line) { out += line; });
  auto* button = MakeButton<NodeSwapButton>({"Pressed"});
  platform::engine::Debug::SetSink({});
  // The expected text says SimpleButton although the component made here is a NodeSwapButton.
  EXPECT_NE(out.find("No found child node named Normal in SimpleButton"), std::string::npos) << out;
  button->UpdateChildActiveState("Pressed");
  EXPECT_TRUE(button->Node("Pressed")->activeSelf());
  // A state whose child does not exist still hides the others, so nothing is left showing.
  button->UpdateChildActiveState("Normal");
  EXPECT_FALSE(button->Node("Pressed")->activeSelf());
}

}  // namespace
}  // namespace ui
