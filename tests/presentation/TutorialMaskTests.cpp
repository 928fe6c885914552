/*
 * Checks a mask that covers the screen except for one hole, set either by position and size or
 * around a widget. The hole is kept as fractions of the mask's own size, and the raycast check
 * uses it to decide who gets an event: true means the mask takes it, false lets it through to what
 * lies below.
 */
#include "presentation/TutorialMask.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/RectTransform.h"

namespace view::test {
namespace {

using platform::engine::GameObject;
using platform::engine::Vector2;
using platform::engine::Vector4;

// A 1000 x 500 mask at the screen's lower-left corner (an overlay: screen
// pixels are its units), sharing its material with another mask.
class MaskTest : public ::testing::Test {
 protected:
  MaskTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    GameObject* object = GameObject::Create("Mask");
    auto* rect = object->AddComponent<platform::gui::RectTransform>();
    rect->SetSizeDelta({1000, 500});
    rect->SetPivot({0, 0});
    image = object->AddComponent<platform::gui::Image>();
    // The shared material is in place before the mask is added, so the mask meets it as it would
    // in a scene where others use it too.
    image->material = shared;
    mask = object->AddComponent<TutorialMask>();
  }

  platform::engine::Engine engine;
  std::shared_ptr<platform::gui::Material> shared = std::make_shared<platform::gui::Material>();
  platform::gui::Image* image = nullptr;
  TutorialMask* mask = nullptr;
};

TEST_F(MaskTest, AHoleByPositionAndSizeLetsEventsThroughInsideOnly) {
  mask->SetMask(Vector2(100, 50), Vector2(200, 100));
  const Vector4 hole = mask->rect();
  // Pixels are divided by the mask's size on each axis: 100 / 1000 and 50 / 500 for the position,
  // 200 / 1000 and 100 / 500 for the size.
  EXPECT_FLOAT_EQ(hole.x, 0.1f);
  EXPECT_FLOAT_EQ(hole.y, 0.1f);
  EXPECT_FLOAT_EQ(hole.z, 0.2f);
  EXPECT_FLOAT_EQ(hole.w, 0.2f);
  EXPECT_TRUE(shared->vectors.empty()) << "the other users of the material keep theirs";
  EXPECT_FALSE(mask->IsRaycastLocationValid({150, 100}, nullptr));
  EXPECT_TRUE(mask->IsRaycastLocationValid({400, 300}, nullptr));
  mask->MaskEvent = true;
  EXPECT_TRUE(mask->IsRaycastLocationValid({150, 100}, nullptr)) << "the mask takes every event";
  mask->Reset();
  // A width of 0 means that there is no hole left.
  EXPECT_EQ(mask->rect().z, 0.0f);
}

TEST_F(MaskTest, AHoleAroundAWidgetFollowsItsScreenRectangle) {
  GameObject* button = GameObject::Create("Button");
  auto* target = button->AddComponent<platform::gui::RectTransform>();
  target->SetSizeDelta({100, 50});
  button->transform().localPosition = {600, 300, 0};
  // The last argument enlarges the hole by a share of the widget's size: 100 * (1 + 0.5) = 150
  // pixels wide and 50 * (1 + 1) = 100 high, or 0.15 and 0.2 of the mask.
  mask->SetMask(target, Vector2(600, 300), Vector2(0.5f, 1.0f));
  const Vector4 hole = mask->rect();
  EXPECT_FLOAT_EQ(hole.x, 0.6f);
  EXPECT_FLOAT_EQ(hole.y, 0.6f);
  EXPECT_FLOAT_EQ(hole.z, 1.5f * 100 / 1000);
  EXPECT_FLOAT_EQ(hole.w, 2.0f * 50 / 500);
  EXPECT_FALSE(mask->IsRaycastLocationValid({600, 300}, nullptr));
  EXPECT_TRUE(mask->IsRaycastLocationValid({100, 100}, nullptr));
}

}  // namespace
}  // namespace view::test
