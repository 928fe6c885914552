// The combat sound path: 1,000 posts of cached clips over 200 hosts (mixed
// groups, the low-priority pattern and the restart limit), a loop start and
// its stop, a music level switch, and reading 1 s of 16-bit stereo WAV.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioJournal.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "presentation/AudioManager.h"
#include "ui/UIResLoaderManager.h"

namespace {

using platform::engine::AudioClip;
using platform::engine::AudioSource;
using platform::engine::GameObject;
using view::AudioManager;

// An engine with a camera at x 0 and a manager whose clips load at once.
struct SoundStage {
  // Declared first, so it exists before the constructor body creates objects and is destroyed
  // after the other members. The pointers in hosts and manager are not owned by the stage.
  platform::engine::Engine engine{std::make_unique<platform::engine::VirtualClock>()};
  AudioManager* manager = nullptr;
  std::vector<GameObject*> hosts;

  SoundStage() {
    // Recording is a process-wide switch; the destructor turns it on again for whatever runs next.
    platform::engine::AudioJournal::SetRecording(false);
    ui::UIResLoaderManager::Instance()->audioClipLoadDelegate = [](const std::string& path, ui::AudioLoaded done) {
      // Calls done before returning, so a clip is there within the post that asked for it. 4410
      // samples at 22050 Hz last 0.2 s, shorter than the 0.25 s frame between rounds.
      done(0, AudioClip::Create(path, 1, 22050, 4410));
      return std::uint32_t{0};
    };
    GameObject* camera = GameObject::Create("Camera");
    camera->SetTag(platform::engine::Camera::kMainCameraTag);
    camera->AddComponent<platform::engine::Camera>();
    GameObject* object = GameObject::Create("AudioManager");
    // Kept inactive until the disc, path, gap and patterns are set, so that activation finds them
    // filled.
    object->SetActive(false);
    GameObject* disc = GameObject::Create("CombatDisc");
    disc->SetParent(object);
    for (int i = 0; i < 4; ++i) disc->AddComponent<AudioSource>();
    manager = object->AddComponent<AudioManager>();
    manager->CombatDisc = disc;
    manager->CombatAudioPath = "Audio/";
    manager->CombatAudioGap = 0.2f;
    // Of the ten names in kEvents these match four: the two ending in _Step and the two beginning
    // with buff_. That makes 400 of the 1,000 posts in a round.
    manager->LowPriorityKeys = {"_Step$", "^buff_"};
    object->SetActive(true);
    for (int i = 0; i < 200; ++i) {
      GameObject* host = GameObject::Create("Host");
      // Odd hosts go right and even ones left: 0, 1, -2, 3, -4 and on to 199, so the sounds lie on
      // both sides of the camera at growing distances.
      host->transform().SetPosition({static_cast<float>(i % 2 ? i : -i), 0, 0});
      hosts.push_back(host);
    }
  }
  // The loader and the journal outlive the stage, so both settings are put back before the engine
  // goes.
  ~SoundStage() {
    ui::UIResLoaderManager::Instance()->audioClipLoadDelegate = nullptr;
    platform::engine::AudioJournal::SetRecording(true);
  }
};

const char* const kEvents[] = {"Sword_Hit", "Sword_Die", "buff_attack_up", "Hero_Step", "hero_hit",
                               "hero_behit", "hero_die", "Arrow_Hit", "Arrow_Step", "buff_heal"};

void BM_ThousandPosts(benchmark::State& state) {
  SoundStage stage;
  auto post = [&] {
    // As 200 is a multiple of 10, a host always posts the same event: host 13 posts kEvents[3],
    // Hero_Step. Each pair comes up five times in a round, which gives the restart limit its
    // repeats.
    for (int i = 0; i < 1000; ++i) AudioManager::PostEvent(kEvents[i % 10], stage.hosts[static_cast<std::size_t>(i % 200)]);
  };
  post();  // every clip cached, every window open
  for (int warm = 0; warm < 4; ++warm) {
    // 0.25 s is past the CombatAudioGap of 0.2 s, so these rounds run under the same conditions as
    // the timed ones.
    stage.engine.RunFrame(0.25f);
    post();
  }
  // Summed around post() alone. ReportAllocations takes one difference over the whole loop and
  // would include what RunFrame allocates.
  long long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new restart window each round; the voices of the last one end.
    stage.engine.RunFrame(0.25f);
    state.ResumeTiming();
    const long long before = bench::t_allocations;
    post();
    allocations += bench::t_allocations - before;
  }
  state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  if (allocations != 0) state.SkipWithError("the steady path allocated");
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandPosts)->Unit(benchmark::kMicrosecond);

// The clip is handed over directly, so no loader is involved. The stop names the same clip and
// host as the start, and no frame runs between them.
void BM_LoopStartAndStop(benchmark::State& state) {
  SoundStage stage;
  auto clip = AudioClip::Create("Run", 1, 22050, 22050);
  const std::int32_t host = stage.hosts[0]->GetInstanceID();
  AudioManager::TryPlayCombatSfx(clip, host, 0, true);
  AudioManager::TryStopCombatSfx(clip, host);
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    benchmark::DoNotOptimize(AudioManager::TryPlayCombatSfx(clip, host, 1, true));
    benchmark::DoNotOptimize(AudioManager::TryStopCombatSfx(clip, host));
  }
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_LoopStartAndStop);

void BM_MusicLevelSwitch(benchmark::State& state) {
  SoundStage stage;
  auto* scene = GameObject::Create("SceneMusic")->AddComponent<AudioSource>();
  auto* panel = GameObject::Create("PanelMusic")->AddComponent<AudioSource>();
  scene->clip = panel->clip = AudioClip::Create("Theme", 1, 22050, 44100);
  // The level 0 music is started before the count, so stopping the panel has a lower level to fall
  // back to.
  AudioManager::TryPlayMusic(scene, 0, 1);
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    // Up to the panel's level and back down: two switches.
    AudioManager::TryPlayMusic(panel, 1, 1);
    AudioManager::TryStopMusic(panel, 1);
  }
  bench::ReportAllocations(state, before, true);
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_MusicLevelSwitch);

// Builds the WAV file in memory. The data is 44100 x 2 channels x 2 bytes = 176,400 bytes, and
// with 44 bytes of headers the file has 176,444.
std::string OneSecondStereo() {
  const std::uint32_t rate = 44100;
  const std::uint32_t bytes = rate * 2 * 2;
  // Low byte first, as RIFF requires, whatever the byte order of the machine: 44100 (0xAC44)
  // becomes 44 AC 00 00.
  auto le32 = [](std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  std::string fmt;
  // The explicit length matters: without it the string would end at the first zero byte and the
  // chunk would be too short.
  fmt += std::string("\x01\x00\x02\x00", 4);
  le32(fmt, rate);
  le32(fmt, rate * 4);
  fmt += std::string("\x04\x00\x10\x00", 4);
  std::string body = "WAVEfmt ";
  le32(body, static_cast<std::uint32_t>(fmt.size()));
  body += fmt + "data";
  le32(body, bytes);
  std::string samples(bytes, '\0');
  for (std::uint32_t i = 0; i < bytes; ++i) samples[i] = static_cast<char>((i * 37) & 0xFF);
  body += samples;
  std::string out = "RIFF";
  // The RIFF size leaves out its own tag and size field, so it is the length of body: 176,436.
  le32(out, static_cast<std::uint32_t>(body.size()));
  return out + body;
}

void BM_DecodeOneSecondStereo(benchmark::State& state) {
  const std::string bytes = OneSecondStereo();
  for (auto _ : state) benchmark::DoNotOptimize(AudioClip::Read("Assets/Bench/Stereo.wav", bytes));
  // Counts the whole file, headers included, so the rate is that of input bytes read.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeOneSecondStereo)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
