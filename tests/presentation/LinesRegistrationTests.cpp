// The sample link prefabs read from the content and copied as the view makes
// its instances: fields, references into the copied tree, and the chain's
// links made on the copy alone.
#include "presentation/LinesRegistration.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SceneFile.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "presentation/ChainHook.h"
#include "presentation/Presentation.h"
#include "presentation/SkeletonLine.h"

namespace view {
namespace {

using platform::engine::GameObject;
using platform::engine::SceneFile;

class LinesRegistrationTest : public ::testing::Test {
 protected:
  // The engine is made first, then the component types are registered. Registration has to come
  // before a prefab is built, because the file names its components by type.
  LinesRegistrationTest() : engine(std::make_unique<platform::engine::VirtualClock>()) { RegisterPresentation(); }
  static GameObject* Template(const std::string& address) {
    std::ifstream in(std::string(CLIENT_CONTENT_DIR) + "/" + address);
    std::stringstream text;
    text << in.rdbuf();
    // BuildTemplate gives an object that serves only as a source for copies; its components do not
    // wake, so what they make on waking is absent from it.
    return SceneFile::Parse(address, text.str()).BuildTemplate();
  }
  platform::engine::Engine engine;
};

TEST_F(LinesRegistrationTest, TheChainPrefabReadsItsTimesAndOnlyItsCopyMakesLinks) {
  GameObject* prefab = Template("Assets/ResourcesAb/Prefabs/ChainHook.prefab");
  ASSERT_NE(prefab, nullptr);
  auto* authored = prefab->GetComponent<ChainHook>();
  ASSERT_NE(authored, nullptr);
  // The authored fields are already readable on the template, although nothing on it has run.
  EXPECT_EQ(authored->HookTimes, platform::engine::Vector3(0.3f, 0.2f, 0.3f));
  EXPECT_EQ(authored->head(), nullptr) << "a template does not wake";
  // Copying is what wakes the component. No frame runs in this test, so the head, the tail and the
  // hook checked below were all made during Instantiate.
  GameObject* shown = platform::engine::Object::Instantiate(prefab);
  auto* chain = shown->GetComponent<ChainHook>();
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->HookPoint, authored->HookPoint);
  EXPECT_EQ(chain->ShackleLength, authored->ShackleLength);
  ASSERT_NE(chain->head(), nullptr);
  // The head hangs under the copy, so it moves with this chain and goes with it.
  EXPECT_EQ(chain->head()->transform().parent(), &shown->transform());
  // Tail and head would be the same object in a chain without links; that they differ shows one
  // was added behind the head.
  EXPECT_NE(chain->tail(), chain->head()) << "its first link made";
  EXPECT_NE(chain->hook(), nullptr);
}

TEST_F(LinesRegistrationTest, TheLinePrefabsCopyPointsAtItsOwnSkeletonAndMask) {
  GameObject* prefab = Template("Assets/ResourcesAb/Prefabs/SkeletonLine.prefab");
  ASSERT_NE(prefab, nullptr);
  GameObject* shown = platform::engine::Object::Instantiate(prefab);
  auto* line = shown->GetComponent<SkeletonLine>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Length, 4.0f);
  EXPECT_EQ(line->MinScaleLength, 1.0f);
  EXPECT_EQ(line->offset, platform::engine::Vector3(0.0f, 0.0f, -0.01f));
  ASSERT_NE(line->Skeleton.Get(), nullptr);
  ASSERT_NE(line->CutMask.Get(), nullptr);
  // Copying the references as they stand would leave them on the template's objects. That the root
  // is the copy proves they were redirected to their counterparts in the new tree.
  EXPECT_EQ(line->Skeleton.Get()->gameObject()->root(), shown);
  EXPECT_EQ(line->CutMask.Get()->gameObject()->root(), shown);
}

TEST(SpriteRendererFieldsTest, ASceneFileSetsDrawModeSizeAndMaskInteraction) {
  // This test uses no fixture, so it brings its own engine, again before the registration and the
  // parsing.
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  RegisterPresentation();
  // The two enums are written differently on purpose: drawMode by its name and maskInteraction by
  // its number, where 1 reads as VisibleInsideMask. The size comes as a two-element array.
  SceneFile::Parse("road.scene", R"({"objects": [{"name": "piece", "components": [
      {"$type": "SpriteRenderer", "drawMode": "Sliced", "size": [3, 0.5], "maskInteraction": 1}]}]})")
      .Build();
  auto* renderer = GameObject::Find("piece")->GetComponent<platform::engine::SpriteRenderer>();
  EXPECT_EQ(renderer->drawMode, platform::engine::SpriteRenderer::DrawMode::Sliced);
  EXPECT_EQ(renderer->drawnSize(), platform::engine::Vector2(3.0f, 0.5f));
  EXPECT_EQ(renderer->maskInteraction, platform::engine::SpriteMaskInteraction::VisibleInsideMask);
  // Here the source is a live object from a built scene rather than a template, and the three
  // fields must survive that copy as well.
  GameObject* copy = platform::engine::Object::Instantiate(renderer->gameObject());
  auto* copied = copy->GetComponent<platform::engine::SpriteRenderer>();
  EXPECT_EQ(copied->drawMode, renderer->drawMode);
  EXPECT_EQ(copied->size, renderer->size);
  EXPECT_EQ(copied->maskInteraction, renderer->maskInteraction);
  // An unknown enum name has to stop the load with an error instead of falling back to a default
  // mode. Parsing and building both sit inside the check, so it does not matter which of them
  // throws.
  EXPECT_THROW(SceneFile::Parse("bad.scene", R"({"objects": [{"name": "bad", "components": [
      {"$type": "SpriteRenderer", "drawMode": "Stretched"}]}]})")
                   .Build(),
               platform::engine::SceneFileError);
}

}  // namespace
}  // namespace view
