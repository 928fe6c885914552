// The sound's script interface in a real interpreter: settings, music levels,
// the sound wrapper and a panel's turntable reached from a script, and the
// journal counted from it.
#include "presentation/AudioLua.h"

#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "framework/FrameworkLua.h"
#include "platform/gui/GuiLua.h"
#include "platform/lua/LuaEnv.h"
#include "presentation/MusicTurntable.h"
#include "presentation/PresentationLua.h"
#include "resources/ResourcesLua.h"
#include "ui/UILua.h"

namespace view::test {
namespace {

// Holds one interpreter per test with the engine, resource, GUI, UI and presentation interfaces
// registered in it. A chunk can only reach names such as view.AudioManager or platform.engine once
// these calls have run.
class AudioLuaTest : public AudioFixture {
 protected:
  AudioLuaTest() {
    env = platform::lua::LuaEnv::Create();
    fw::RegisterScriptInterface(*env);
    res::RegisterResourcesLua(*env);
    platform::gui::RegisterGuiLua(*env);
    ui::RegisterUiLua(*env);
    RegisterPresentationLua(*env);
  }
  ::testing::AssertionResult Run(std::string_view chunk) {
    // A failed assert inside the chunk comes back as an error result, so its message and traceback
    // land in the test's failure text.
    auto result = env->DoString(chunk, "test");
    if (result.ok()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result.error().message << "\n" << result.error().traceback;
  }
  std::unique_ptr<platform::lua::LuaEnv> env;
};

TEST_F(AudioLuaTest, AScriptDrivesSettingsMusicAndTheSoundWrapper) {
  auto* wrap = GameObject::Create("SoundWrap")->AddComponent<Vantor::SoundWrap>();
  wrap->clipMap.Set("click", {ClipFor("Ui/click.wav"), ""});
  GameObject* panel = GameObject::Create("Panel");
  // The panel stays inactive while its source and turntable are filled in, so nothing that runs on
  // activation sees a missing clip, Audio or Level.
  panel->SetActive(false);
  auto* theme = panel->AddComponent<AudioSource>();
  theme->clip = ClipFor("Music/panel.wav");
  auto* turntable = panel->AddComponent<MusicTurntable>();
  turntable->Audio = theme;
  turntable->Level = MusicTurntable::LevelFlag::UI_1;
  turntable->Timing = MusicTurntable::TimingFlag::Open;
  panel->SetActive(true);
  Frames(1);
  // The volume is compared with a tolerance because 0.6 passes through a float, while Lua's own
  // 0.6 is a double. UI_1 must come out as music level 1.
  ASSERT_TRUE(Run(R"(
    local manager = view.AudioManager
    manager.SetMusicVolume(0.6)
    manager.SetSfxMute(1)
    assert(math.abs(manager.GetMusicVolume() - 0.6) < 1e-6 and manager.GetSfxMute() == 1)
    local turntable = platform.engine.GameObject.Find("Panel"):GetComponent("MusicTurntable")
    assert(turntable.Level == view.MusicTurntable.LevelFlag.UI_1)
    turntable:OnOpen()
    assert(manager.CurrentMusicLevel() == 1 and manager.CurrentMusicSource().isPlaying)
    turntable:OnClose()
    assert(manager.CurrentMusicSource() == nil)
    view.SoundWrap.Instance:PlayOneShot("click")
    assert(platform.engine.AudioJournal.Count("oneshot") == 1)
    assert(not manager.TryPlayMusic(nil, 0, 1) and not manager.TryPlayCombatSfx(nil, 1, 0, false))
  )"));
  // The script's SetSfxMute(1) has to reach both the wrapper's static flag and a source that
  // already exists.
  EXPECT_TRUE(Vantor::SoundWrap::m_SoundMute);
  EXPECT_TRUE(wrap->SourceAt(1)->mute);
}

}  // namespace
}  // namespace view::test
