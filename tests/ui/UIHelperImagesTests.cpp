// UIHelper's images by path (the kept path, the latest request only, images
// that go meanwhile), materials, greying, tweens and text measures in a real
// font.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Renderer.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Registration.h"
#include "ui/UIExtend.h"
#include "ui/UIHelper.h"
#include "ui/UIResLoaderManager.h"

namespace VT {
namespace {

using platform::gui::Image;
using platform::gui::Text;

// Reads the bytes unchanged, as pictures and fonts need. A file that cannot be opened gives an
// empty string and no error here, so a wrong path shows up later, in whatever uses the bytes.
std::string ReadContent(const std::string& path) {
  std::ifstream in(std::string(CLIENT_CONTENT_DIR) + "/" + path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Sprite and material loads are parked in lists so that a test decides when, in what order and
// with what they end. The grey shader, by contrast, arrives at once. UIHelper, UIExtend and the
// loader manager all outlive the fixture, so the destructor removes the delegates that capture it
// and resets the rest.
class UIHelperImagesTest : public ::testing::Test {
 protected:
  UIHelperImagesTest() {
    platform::gui::RegisterComponents();
    UIHelper::ResetForTests();
    ui::UIExtend::ResetForTests();
    ui::UIExtend::LoadShader = [](const std::string&, std::function<void(std::shared_ptr<platform::gui::Shader>)> done) {
      done(std::make_shared<platform::gui::Shader>());
    };
    // The loader set just above answers inside the call, so the grey material is ready before the
    // first test line runs.
    ui::UIExtend::GetGrayMaterial();
    manager = ui::UIResLoaderManager::Instance();
    manager->spLoadDelegate = [this](const std::string& path, ui::SpriteLoaded loaded) {
      requests.push_back({path, std::move(loaded)});
      // Counted after the push, so the first request gets 1 and none gets 0.
      return static_cast<std::uint32_t>(requests.size());
    };
    manager->materialLoadDelegate = [this](const std::string& path, ui::MaterialLoaded loaded) {
      materialRequests.push_back(path);
      materialLoads.push_back(std::move(loaded));
      return 1u;
    };
  }
  ~UIHelperImagesTest() override {
    manager->spLoadDelegate = nullptr;
    manager->materialLoadDelegate = nullptr;
    UIHelper::ResetForTests();
    ui::UIExtend::LoadShader = nullptr;
    ui::UIExtend::ResetForTests();
    platform::engine::Tween::KillAll(false);
  }
  // Completes the request for `path` with a real picture.
  void Complete(const std::string& path) {
    // Looks for the oldest unanswered request for the path. Answered ones stay in the list with an
    // empty callback, so the number of requests remains the total ever made, which the tests
    // compare.
    for (auto& [asked, loaded] : requests) {
      if (asked != path || !loaded) continue;
      // The callback is moved out and its slot emptied before it runs. A moved-from std::function
      // is not guaranteed to be empty, hence the explicit null, and a callback that asks for
      // another image may grow the list without disturbing the one being run.
      auto done = std::move(loaded);
      loaded = nullptr;
      // The number passed is 1 for any request, whatever the delegate returned for it.
      done(1, std::make_shared<ui::Sprite>(path, ReadContent("Assets/ResourcesAb/UI/Sprites/Star.png")));
      return;
    }
    // FAIL leaves just this helper. The test is marked as failed but carries on after the call.
    FAIL() << "no request for " << path;
  }
  Image* MakeImage(const std::string& name, GameObject* parent = nullptr) {
    GameObject* object = GameObject::Create(name);
    if (parent) object->SetParent(parent);
    object->AddComponent<RectTransform>();
    return object->AddComponent<Image>();
  }

  platform::engine::Engine engine;
  ui::UIResLoaderManager* manager = nullptr;
  std::vector<std::pair<std::string, ui::SpriteLoaded>> requests;
  std::vector<std::string> materialRequests;
  std::vector<ui::MaterialLoaded> materialLoads;
};

TEST_F(UIHelperImagesTest, TheSamePathTwiceLoadsOnceAndOnlyShowsTheImage) {
  Image* image = MakeImage("Icon");
  UIHelper::SetImage(image, "Star");
  Complete("Star");
  ASSERT_NE(image->sprite(), nullptr);
  EXPECT_EQ(image->overrideSprite, image->sprite());
  image->gameObject()->SetActive(false);
  // The path kept for the image matches, so no second load starts. The call still has to switch
  // the hidden object on again.
  UIHelper::SetImage(image, "Star");
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_TRUE(image->gameObject()->activeSelf());
}

TEST_F(UIHelperImagesTest, OnlyTheLatestAsynchronousRequestOfAnImageIsApplied) {
  Image* image = MakeImage("Icon");
  int first = 0, second = 0;
  UIHelper::SetImageAsync(image, "a", [&] { ++first; });
  // The image is disabled while it waits, so no blank or outdated picture shows in the meantime.
  EXPECT_FALSE(image->enabled());
  UIHelper::SetImageAsync(image, "b", [&] { ++second; });
  // The overtaken request ends first. It must neither set its sprite nor enable the image nor run
  // its callback, since "b" is still on its way.
  Complete("a");
  EXPECT_EQ(image->sprite(), nullptr);
  EXPECT_FALSE(image->enabled());
  Complete("b");
  EXPECT_NE(image->sprite(), nullptr);
  EXPECT_TRUE(image->enabled());
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(UIHelper::pendingImageCount(), 0);
}

TEST_F(UIHelperImagesTest, ADestroyedImageLeavesNoPendingRequestAndNoCachedPath) {
  Image* image = MakeImage("Icon");
  UIHelper::SetImage(image, "Star");
  Complete("Star");
  int calls = 0;
  UIHelper::SetImageAsync(image, "Other", [&] { ++calls; });
  // The two counts stand for different things: the kept path comes from "Star", which has arrived,
  // and the pending entry from "Other", which has not.
  EXPECT_EQ(UIHelper::imagePathCacheCount(), 1);
  EXPECT_EQ(UIHelper::pendingImageCount(), 1);
  platform::engine::Object::Destroy(image->gameObject());
  engine.RunFrame(0.02f);
  // The picture arrives for an image that no longer exists. The callback stays silent, and neither
  // the pending entry nor the kept path remains afterwards.
  Complete("Other");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(UIHelper::pendingImageCount(), 0);
  EXPECT_EQ(UIHelper::imagePathCacheCount(), 0);
}

TEST_F(UIHelperImagesTest, AnEmptyMaterialPathClearsWithoutLoading) {
  Image* image = MakeImage("Icon");
  // Given a material first, so that the null below shows that it was cleared.
  image->material = std::make_shared<platform::gui::Material>();
  UIHelper::SetImageMatAsync(image, "");
  EXPECT_EQ(image->material, nullptr);
  EXPECT_TRUE(materialRequests.empty());
}

// Scene renderers take what arrives as their own kinds: the sprite (or none)
// on the sprite renderer, the material as the mesh renderer's only one; a
// renderer gone meanwhile, or no material arriving, changes nothing.
TEST_F(UIHelperImagesTest, SceneRenderersTakeTheirSpriteAndMaterialByPath) {
  GameObject* sprite = GameObject::Create("Sprite");
  auto* spriteRenderer = sprite->AddComponent<platform::engine::SpriteRenderer>();
  UIHelper::SetSpriteRender(&sprite->transform(), "Star");
  Complete("Star");
  ASSERT_NE(spriteRenderer->sprite, nullptr);
  EXPECT_GT(spriteRenderer->sprite->rect().width, 0.0f);
  UIHelper::SetSpriteRender(&sprite->transform(), "Missing");
  // Called directly because Complete always delivers a picture. A null sprite is applied and
  // empties the renderer, whereas a null material further down leaves the old one in place.
  requests.back().second(2, nullptr);
  EXPECT_EQ(spriteRenderer->sprite, nullptr);
  // A null transform asks for nothing, so the count stays at the two requests made above.
  UIHelper::SetSpriteRender(nullptr, "Star");
  EXPECT_EQ(requests.size(), 2u);

  GameObject* mesh = GameObject::Create("Mesh");
  auto* meshRenderer = mesh->AddComponent<platform::engine::MeshRenderer>();
  meshRenderer->sharedMaterial = std::make_shared<platform::engine::Material>("Old");
  UIHelper::SetMeshRendererMatAsync(&mesh->transform(), "Glow.mat");
  ASSERT_EQ(materialLoads.size(), 1u);
  materialLoads[0](1, nullptr);
  EXPECT_EQ(meshRenderer->sharedMaterial->shader(), "Old");
  UIHelper::SetMeshRendererMatAsync(&mesh->transform(), "Glow.mat");
  materialLoads[1](2, std::make_shared<ui::Material>("Glow.mat", R"({"shader": "Glow", "floats": {"_Power": 2}})"));
  EXPECT_EQ(meshRenderer->sharedMaterial->shader(), "Glow");
  // The renderer hands out the shared material itself and not a copy, so both names reach the same
  // object.
  EXPECT_EQ(meshRenderer->material(), meshRenderer->sharedMaterial.get());
  EXPECT_EQ(meshRenderer->material()->GetFloat("_Power"), 2.0f);
  UIHelper::SetMeshRendererMatAsync(&mesh->transform(), "Glow.mat");
  platform::engine::Object::Destroy(mesh);
  engine.RunFrame(0.02f);
  // The renderer was destroyed while this load was open. There is no value left to check: the
  // callback must simply return without touching it.
  materialLoads[2](3, std::make_shared<ui::Material>("Glow.mat", R"({"shader": "Late"})"));
  // Nothing to load for: no renderer on the object.
  UIHelper::SetMeshRendererMatAsync(&sprite->transform(), "Glow.mat");
  EXPECT_EQ(materialLoads.size(), 3u);
}

TEST_F(UIHelperImagesTest, GreyingWithoutTextsLeavesTextsAndOutlines) {
  Image* panel = MakeImage("Panel");
  Image* child = MakeImage("Child", panel->gameObject());
  GameObject* label = GameObject::Create("Label");
  label->SetParent(panel->gameObject());
  Text* text = label->AddComponent<Text>();
  auto* outline = label->AddComponent<platform::gui::Outline>();
  // Without texts the images of the panel and its child turn grey, while the label keeps both its
  // material and its outline. With texts the outline is switched off as well, not just greyed.
  UIHelper::SetItemGray(panel->gameObject(), true, false);
  EXPECT_TRUE(UIHelper::IsGrayMaterial(panel->material));
  EXPECT_TRUE(UIHelper::IsGrayMaterial(child->material));
  EXPECT_EQ(text->material, nullptr);
  EXPECT_TRUE(outline->enabled());
  UIHelper::SetItemGray(panel->gameObject(), true, true);
  EXPECT_TRUE(UIHelper::IsGrayMaterial(text->material));
  EXPECT_FALSE(outline->enabled());
}

TEST_F(UIHelperImagesTest, DOFadeAnswersNoneAndDOColorTheLastOfItsTweens) {
  Image* panel = MakeImage("Panel");
  Image* child = MakeImage("Child", panel->gameObject());
  // The fade gives the caller no tween to hold on to, but it has taken effect on the panel: a
  // CanvasGroup has been added.
  EXPECT_FALSE(UIHelper::DOFade(panel->gameObject(), 0.0f, 1.0f).IsActive());
  ASSERT_NE(panel->GetComponent<platform::gui::CanvasGroup>(), nullptr);
  // Counted after the fade, so a tween of its own cannot be mistaken for one of the two that
  // DOColor starts, one for the panel and one for the child.
  const int before = platform::engine::Tween::RunningCount();
  platform::engine::Tweener last = UIHelper::DOColor(panel->gameObject(), platform::engine::Color::black(), 1.0f);
  EXPECT_EQ(platform::engine::Tween::RunningCount(), before + 2);
  ASSERT_TRUE(last.IsActive());
  // Killing with true jumps to the end value. No frame has run, so the child turns black while the
  // panel is still white, which shows that the returned tween is the child's.
  last.Kill(true);
  EXPECT_EQ(child->color(), platform::engine::Color::black());
  EXPECT_EQ(panel->color(), platform::engine::Color::white());
  EXPECT_FALSE(UIHelper::DOColor(static_cast<GameObject*>(nullptr), {}, 1.0f).IsActive());
}

class TextMeasureTest : public UIHelperImagesTest {
 protected:
  // The widths expected below hold for this font at size 28. Changing either one changes the
  // numbers in the tests.
  Text* MakeLabel(float width) {
    GameObject* object = GameObject::Create("Label");
    object->AddComponent<RectTransform>()->SetSizeDelta({width, 40});
    Text* text = object->AddComponent<Text>();
    const std::string bytes = ReadContent("Assets/ResourcesAb/Fonts/DejaVuSans.ttf");
    text->font = std::make_shared<platform::gui::Font>();
    text->font->data.assign(bytes.begin(), bytes.end());
    text->fontSize = 28;
    return text;
  }
};

TEST_F(TextMeasureTest, LongTextsAreCutAtACodePointWithRoomForThreeDots) {
  Text* label = MakeLabel(200);  // room for 200 - 3 x 9 = 173 pixels
  EXPECT_EQ(UIHelper::CalcTextWidth(label, ""), 0.0f);
  EXPECT_EQ(UIHelper::CalcTextWidth(label, "abc"), 50.0f);
  EXPECT_EQ(UIHelper::GetOmitTextWithTextComponent(label, "Hello"), "Hello");
  // Twenty letters of 17 pixels need 340, more than the label's 200, so the text is cut. "Hello"
  // fits and comes back without dots.
  const std::string cut = UIHelper::GetOmitTextWithTextComponent(label, "aaaaaaaaaaaaaaaaaaaa");
  EXPECT_EQ(cut, "aaaaaaaaaa...");  // ten of 17 pixels fit in 173, eleven do not
  // The cut ends before a character outside the basic plane, never inside it.
  const std::string wide = "aaaaaaaaaa\xF0\x9F\x98\x80zz";
  EXPECT_EQ(UIHelper::GetOmitTextWithTextComponent(label, wide), "aaaaaaaaaa...");
  // Without a font nothing can be measured. The width is then 0 and the text comes back whole,
  // even in a label only 10 wide.
  Text* fontless = MakeLabel(10);
  fontless->font = nullptr;
  EXPECT_EQ(UIHelper::GetOmitTextWithTextComponent(fontless, "long text"), "long text");
  EXPECT_EQ(UIHelper::CalcTextWidth(fontless, "abc"), 0.0f);
}

TEST_F(TextMeasureTest, TheGuideObjectIsFoundInHierarchyOrder) {
  GameObject* root = GameObject::Create("Root");
  GameObject* first = GameObject::Create("First");
  first->SetParent(root);
  GameObject* deep = GameObject::Create("Deep");
  deep->SetParent(first);
  deep->AddComponent<Text>()->SetText("Go");
  GameObject* second = GameObject::Create("Second");
  second->SetParent(root);
  GameObject* shallow = GameObject::Create("Shallow");
  shallow->SetParent(second);
  shallow->AddComponent<Text>()->SetText("Go");
  // The answer is First and not Deep, the object that holds the text. Both matches lie two levels
  // down, so the order of the siblings decides between them.
  EXPECT_EQ(UIHelper::GetGuideObj(&root->transform(), "Go"), &first->transform());
  // An inactive branch is passed over along with the text inside it, so the search goes on to the
  // second match.
  first->SetActive(false);
  EXPECT_EQ(UIHelper::GetGuideObj(&root->transform(), "Go"), &second->transform());
  EXPECT_EQ(UIHelper::GetGuideObj(&root->transform(), "Stop"), nullptr);
}

}  // namespace
}  // namespace VT
