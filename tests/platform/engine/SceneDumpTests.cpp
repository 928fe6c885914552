// The tree dump: every loaded scene, then the kept objects, with world poses
// to four decimals and the components' reports, and no instance ids.
#include "platform/engine/SceneDump.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Renderer.h"

namespace platform::engine {
namespace {

std::string BuildAndDump() {
  Engine engine(std::make_unique<VirtualClock>());
  GameObject* root = GameObject::Create("Root");
  // The third checks rounding to 0.3333. The tiny negative y rounds to zero and must print as
  // 0.0000, without a minus sign.
  root->transform().SetPosition(Vector3(1.0f / 3.0f, -0.00001f, 2.0f));
  GameObject* child = GameObject::Create("Sprite");
  child->transform().SetParent(&root->transform());
  // Set after the parenting, so the local offset is exactly this whatever the parenting did to it;
  // the dump then shows the world x of 1/3 + 0.5 = 0.8333.
  child->transform().localPosition = Vector3(0.5f, 0.0f, 0.0f);
  auto* renderer = child->AddComponent<SpriteRenderer>();
  renderer->sortingOrder = -37;
  renderer->sortingLayerName = "Battle";
  child->SetActive(false);
  Object::KeepOnLoad(GameObject::Create("Kept"));
  // The text is taken while the engine, a local of this function, still exists.
  return SceneDump::Text();
}

TEST(SceneDump, ListsScenesThenTheKeptObjectsTheSameEachRun) {
  const std::string dump = BuildAndDump();
  EXPECT_EQ(dump,
            "scene Start\n"
            "  Root pos=(0.3333,0.0000,2.0000) rot=(0.0000,0.0000,0.0000,1.0000) scale=(1.0000,1.0000,1.0000)\n"
            "    Sprite [inactive] pos=(0.8333,0.0000,2.0000) rot=(0.0000,0.0000,0.0000,1.0000) "
            "scale=(1.0000,1.0000,1.0000)\n"
            "      - SpriteRenderer order=-37 layer=Battle sprite=none\n"
            "scene KeptAcrossLoads\n"
            "  Kept pos=(0.0000,0.0000,0.0000) rot=(0.0000,0.0000,0.0000,1.0000) scale=(1.0000,1.0000,1.0000)\n");
  // The second run builds a new engine and new objects, so a value that differs from run to run,
  // such as an instance id, would break the equality.
  EXPECT_EQ(BuildAndDump(), dump);
}

}  // namespace
}  // namespace platform::engine
