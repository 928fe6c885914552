// Music without code. MusicTurntable hands a scene's or panel's music source
// to one of AudioManager's three music levels when it wakes, is enabled or
// its panel opens, and takes it back when it is disabled, its panel closes or
// it is destroyed; a shared source is one object kept across scene loads and
// found again by name, and outlives the component. StopMusic stops a level
// when it wakes or is enabled. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"

namespace view {

class MusicTurntable : public platform::engine::Component {
 public:
  enum class LevelFlag : std::int32_t { Scene = 0, UI_1 = 1, UI_2 = 2 };
  enum class TimingFlag : std::int32_t { Awake = 0, Enable = 1, Open = 2 };

  platform::engine::ObjectRef<platform::engine::AudioSource> Audio;
  LevelFlag Level = LevelFlag::Scene;
  TimingFlag Timing = TimingFlag::Awake;
  bool SharedSource = false;
  // x: seconds before playing, y: before stopping.
  platform::engine::Vector2 m_Delay;

  float RawVolume() const { return m_RawVolume; }
  platform::engine::AudioSource* source() const { return m_Source.Get(); }

  void OnOpen();
  void OnClose();
  void Play();
  void Stop();
  // What waking would have done with the authored fields: a scene file sets
  // them after the component woke.
  void ApplyFields();

  std::string TypeName() const override { return "MusicTurntable"; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void PlayByDelay();
  void StopByDelay();
  platform::engine::AudioSource* SharedCopy();
  float m_RawVolume = 0;
  bool m_Woke = false;
  platform::engine::ObjectRef<platform::engine::AudioSource> m_Source;
};

class StopMusic : public platform::engine::Component {
 public:
  enum class LevelFlag : std::int32_t { Scene = 0, UI = 1 };
  enum class TimingFlag : std::int32_t { Awake = 0, Enable = 1 };

  LevelFlag Level = LevelFlag::Scene;
  TimingFlag Timing = TimingFlag::Awake;
  float m_Delay = 0;

  std::string TypeName() const override { return "StopMusic"; }

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void Run();
};

}  // namespace view
