/*
 * Checks a block of material properties first by itself and then on a sprite renderer. Values are
 * stored and read under ids obtained from property names, and a property holds one value of one
 * kind at a time. The renderer part passes a block in, changes the original and reads the block
 * back, comparing the renderer's state report before, during and after.
 */
#include <gtest/gtest.h>

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MaterialPropertyBlock.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Texture2D.h"

namespace platform::engine::test {

TEST(MaterialPropertyBlock, KeepsOneValuePerPropertyAndAnswersDefaultsForOthers) {
  MaterialPropertyBlock block;
  const int flash = Shader::PropertyToID("_FlashAmount");
  const int tint = Shader::PropertyToID("_Color");
  block.SetColor(tint, {1.0f, 0.5f, 0.0f, 1.0f});
  block.SetFloat(flash, 0.25f);
  block.SetFloat(flash, 0.75f);

  EXPECT_FLOAT_EQ(block.GetFloat(flash), 0.75f);
  EXPECT_EQ(block.GetColor(tint), (Color{1.0f, 0.5f, 0.0f, 1.0f}));
  // Asked as another kind, or never set: the engine's zero values.
  EXPECT_FLOAT_EQ(block.GetFloat(tint), 0.0f);
  EXPECT_EQ(block.GetColor(Shader::PropertyToID("_Unset")), (Color{0.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(block.GetTexture(flash), nullptr);
  // The entry set last comes first and _FlashAmount appears once, so the text follows neither the
  // order of the setter calls nor their number.
  EXPECT_EQ(block.Describe(), "_FlashAmount=0.75 _Color=1,0.5,0,1");

  // A property given another kind takes it.
  block.SetVector(flash, {1.0f, 2.0f, 3.0f, 4.0f});
  EXPECT_FLOAT_EQ(block.GetFloat(flash), 0.0f);
  EXPECT_EQ(block.GetVector(flash), (Vector4{1.0f, 2.0f, 3.0f, 4.0f}));
  block.Clear();
  EXPECT_TRUE(block.isEmpty());
}

TEST(MaterialPropertyBlock, RendererKeepsACopyAndShowsItInItsState) {
  Engine engine(std::make_unique<VirtualClock>());
  auto* renderer = GameObject::Create("Body")->AddComponent<SpriteRenderer>();
  // Taken before a block is set, so the last check can show that no trace of one remains.
  const std::string plain = renderer->ReportState();

  MaterialPropertyBlock block;
  block.SetFloat("_Saturation", 0.5f);
  auto texture = std::make_shared<Texture2D>(4, 4);
  texture->SetName("skin");
  block.SetTexture("_MainTex", texture);
  renderer->SetPropertyBlock(block);
  block.SetFloat("_Saturation", 1.0f);  // the renderer's copy stays

  MaterialPropertyBlock read;
  // Filled beforehand to show that GetPropertyBlock replaces what the block held instead of
  // merging into it.
  read.SetFloat("_Other", 2.0f);
  renderer->GetPropertyBlock(read);
  EXPECT_FLOAT_EQ(read.GetFloat(Shader::PropertyToID("_Saturation")), 0.5f);
  EXPECT_FALSE(read.HasProperty(Shader::PropertyToID("_Other")));
  EXPECT_NE(renderer->ReportState().find("block=["), std::string::npos);
  EXPECT_NE(renderer->ReportState().find("=skin"), std::string::npos);

  // Setting an empty block amounts to removing it.
  renderer->SetPropertyBlock(MaterialPropertyBlock{});
  EXPECT_FALSE(renderer->HasPropertyBlock());
  EXPECT_EQ(renderer->ReportState(), plain);
}

}  // namespace platform::engine::test
