// The graphics a raycaster keeps between calls follow every change of the
// tree: a graphic added, hidden, disabled, moved to another parent or
// destroyed is seen by the next raycast as if nothing had been kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiFixture.h"
#include "platform/engine/Tween.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/Graphic.h"

namespace platform::gui {
namespace {

class RaycastCacheTest : public GuiTest {
 protected:
  RaycastCacheTest() {
    root = MakeRect("Canvas", nullptr, {1920, 1080})->gameObject();
    root->AddComponent<Canvas>();
    root->AddComponent<GraphicRaycaster>();
    other = MakeRect("Other", nullptr, {1920, 1080})->gameObject();
    system = engine::GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  }
  Image* Add(const std::string& name) {
    RectTransform* rect = MakeRect(name, root, {200, 200});
    return rect->gameObject()->AddComponent<Image>();
  }
  std::vector<std::string> Hits() {
    PointerEventData data;
    data.position = {960, 540};
    system->RaycastAll(data, results);
    std::vector<std::string> names;
    for (const auto& hit : results) names.push_back(hit.gameObject->name());
    return names;
  }
  engine::GameObject* root = nullptr;
  engine::GameObject* other = nullptr;
  EventSystem* system = nullptr;
  std::vector<RaycastResult> results;
};

TEST_F(RaycastCacheTest, EachChangeOfTheTreeIsSeenByTheNextRaycast) {
  Image* a = Add("A");
  Image* b = Add("B");
  EXPECT_EQ(Hits(), (std::vector<std::string>{"B", "A"}));
  Image* c = Add("C");
  EXPECT_EQ(Hits(), (std::vector<std::string>{"C", "B", "A"}));
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Hits(), (std::vector<std::string>{"C", "A"}));
  b->gameObject()->SetActive(true);
  c->SetEnabled(false);
  EXPECT_EQ(Hits(), (std::vector<std::string>{"B", "A"}));
  c->SetEnabled(true);
  a->transform().SetAsLastSibling();
  EXPECT_EQ(Hits(), (std::vector<std::string>{"A", "C", "B"}));
  a->gameObject()->SetParent(other);
  EXPECT_EQ(Hits(), (std::vector<std::string>{"C", "B"}));
  engine::Object::Destroy(c->gameObject());
  EXPECT_EQ(Hits(), (std::vector<std::string>{"B"}));
  engine.RunFrame(0.02f);
  EXPECT_EQ(Hits(), (std::vector<std::string>{"B"}));
  b->raycastTarget = false;  // read on every call, not kept
  EXPECT_TRUE(Hits().empty());
}

TEST_F(RaycastCacheTest, CompletingATargetsTweensEndsEachWithItsCompletion) {
  Image* image = Add("Fill");
  std::vector<std::string> ended;
  engine::Tween::To(image, 0.0f, 0.5f, 1.0f, [image](float v) { image->SetFillAmount(v); },
                    [&ended] { ended.push_back("first"); });
  engine::Tween::To(image, 0.0f, 0.8f, 1.0f, [image](float v) { image->SetFillAmount(v); },
                    [&ended] { ended.push_back("second"); });
  engine::Tween::To(nullptr, 0.0f, 1.0f, 1.0f, [](float) {}, [&ended] { ended.push_back("unbound"); });
  engine.RunFrame(0.1f);
  EXPECT_EQ(engine::Tween::Complete(image), 2);
  EXPECT_EQ(ended, (std::vector<std::string>{"first", "second"}));
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.8f);
  engine.RunFrame(1.0f);  // completed ones do not end again
  EXPECT_EQ(ended, (std::vector<std::string>{"first", "second", "unbound"}));
  EXPECT_EQ(engine::Tween::Complete(image), 0);
}

}  // namespace
}  // namespace platform::gui
