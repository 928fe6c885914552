// The soft restart of the whole client over the sample content, with work of
// the first boot still under way: a script's download in flight, an update
// prompt open, routines of two pooled owners running and a script handler
// listening. None of it may reach the torn-down boot once the next one runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ClientStartup.h"
#include "app/UpdateClear.h"
#include "app/boot/Preload.h"
#include "app/script/LuaManager.h"
#include "framework/tasks/CoroutinePoolAlloc.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/web/WebRequest.h"
#include "resources/UIUpdateMessage.h"
#include "support/HttpFileServer.h"
#include "support/TempFolder.h"

namespace app {
namespace {

using platform::engine::Engine;
using platform::engine::GameObject;

// Drives one boot to its end. The catalog and the transfers tick before the engine frame, so what
// a tick delivers can be used in the same frame. Failure is tested before completion, and a boot
// that reports neither within 2000 frames, about 67 virtual seconds, counts as failed.
bool RunBoot(Engine& engine) {
  for (int frame = 0; frame < 2000; ++frame) {
    platform::content::Catalog::Instance().Tick();
    platform::web::WebTransfers::Tick();
    engine.RunFrame(1.0f / 30.0f);
    if (BootStatus::failed()) return false;
    if (BootStatus::finished()) return true;
  }
  return false;
}

// The counter is taken by value, so the coroutine holds its own share and the test can still read
// the count once the routine is destroyed. Each resume adds one.
fw::Routine Ticking(std::shared_ptr<int> steps) {
  for (;;) {
    ++*steps;
    co_yield nullptr;
  }
}

TEST(SoftRestart, WorkLeftRunningByTheFirstBootNeverReachesTheSecond) {
  ::test::HttpFileServer server({});
  // Slow enough to be still downloading when the restart begins.
  ::test::HttpFileServer::Knob slow;
  slow.bytesPerSecond = 64 * 1024;
  // The knob goes by path, so this has to match the path the Lua request below asks for.
  server.SetKnob("/bytes/4194304", slow);
  test::TempFolder data;
  SetUpFolders(CLIENT_CONTENT_DIR, data.path().string());
  InstallAppServices("");
  Engine engine(std::make_unique<platform::engine::VirtualClock>());
  RegisterScenes(engine);
  engine.RegisterScene("SoftRestart", [](platform::engine::Scene&) {
    GameObject::Create("SoftRestart")->AddComponent<UpdateClear>();
  });
  BootStatus::Reset();
  engine.LoadScene("Preload");
  ASSERT_TRUE(RunBoot(engine)) << BootStatus::failure();

  auto* lua = engine.FindObjectOfType<LuaManager>();
  ASSERT_NE(lua, nullptr);
  const std::string file = (data.path() / "restart-download.bin").string();
  lua->GetGlobalLuaEnv()
      ->DoString("restartHeard = 0\n"
                 "local Util = require('Framework.Util')\n"
                 "for _, id in ipairs({8, 9, 10}) do Util.Listen(id, function() restartHeard = restartHeard + 1 end) end\n"
                 "qor.qorUtil.LuaQorHttpRequestByFile('" +
                 server.Url("/bytes/4194304") + "', '', 'OnFile', '', 'OnFile', '', 'OnProgress', 0, '" + file + "')\n")
      .Check();
  auto ownerZero = std::make_shared<int>(0);
  auto ownerOne = std::make_shared<int>(0);
  fw::CoroutinePoolAlloc::Instance()->Get(0)->StartOne(Ticking(ownerZero));
  fw::CoroutinePoolAlloc::Instance()->Get(1)->StartOne(Ticking(ownerOne));
  auto* prompt = GameObject::Create("UpdatePrompt");
  // The prompt is marked to survive scene loads, so its absence at the end shows the teardown took
  // it and not the mere change of scene.
  platform::engine::Object::KeepOnLoad(prompt);
  int answered = 0;
  // Either answer raises the same counter, so zero at the end rules out both.
  prompt->AddComponent<res::UIUpdateMessage>()->Show(
      "Update", "Retry?", true, [&](res::UIUpdateMessage&) { ++answered; }, [&](res::UIUpdateMessage&) { ++answered; });
  for (int i = 0; i < 5; ++i) {
    platform::web::WebTransfers::Tick();
    engine.RunFrame(1.0f / 30.0f);
  }
  // Without these three checks the later ones could pass on routines that never started or on a
  // download already over.
  ASSERT_GT(*ownerZero, 0);
  ASSERT_GT(*ownerOne, 0);
  ASSERT_EQ(platform::web::WebTransfers::InFlight(), 1) << "the download ended before the restart";

  // Clears the first boot's result; a finished flag left set would let RunBoot return true after a
  // single frame.
  BootStatus::Reset();
  engine.LoadScene("SoftRestart");
  ASSERT_TRUE(RunBoot(engine)) << BootStatus::failure();
  // Sampled after the second boot and not before it, since the old routines may still step in the
  // frames ahead of the teardown. The 30 frames that follow, one virtual second, must add nothing.
  const int zeroAtBoot = *ownerZero;
  const int oneAtBoot = *ownerOne;
  for (int i = 0; i < 30; ++i) {
    platform::web::WebTransfers::Tick();
    engine.RunFrame(1.0f / 30.0f);
  }

  EXPECT_EQ(*ownerZero, zeroAtBoot) << "a routine of owner 0 outlived the restart";
  EXPECT_EQ(*ownerOne, oneAtBoot) << "a routine of owner 1 outlived the restart";
  EXPECT_EQ(answered, 0);
  EXPECT_EQ(GameObject::Find("UpdatePrompt"), nullptr);
  auto* next = engine.FindObjectOfType<LuaManager>();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next->GetGlobalLuaEnv(), nullptr);
  // The first script set this global to 0, so nil shows a fresh Lua state; in the old state the
  // assert would fail even if no handler had fired.
  auto heard = next->GetGlobalLuaEnv()->DoString("assert(restartHeard == nil, 'the old handler state leaked')");
  EXPECT_TRUE(heard.ok()) << heard.error().message;
}

}  // namespace
}  // namespace app
