// A particle emitter as the scene sees it: a renderer that is playing or
// stopped and runs on scaled or unscaled time. Nothing is simulated or drawn;
// the state is what effects set and the scene dumps report. Owned by its
// object; main thread only.
#pragma once

#include <string>

#include "platform/engine/Renderer.h"

namespace platform::engine {

class ParticleSystem : public Renderer {
 public:
  struct MainModule {
    bool useUnscaledTime = false;
    // Starts playing each time the object becomes active.
    bool playOnAwake = true;
  };
  MainModule main;

  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }

  std::string ReportState() const override;
  std::string TypeName() const override { return "ParticleSystem"; }

 protected:
  void OnEnable() override {
    if (main.playOnAwake) Play();
  }
  void OnDisable() override { Stop(); }

 private:
  bool playing_ = false;
};

}  // namespace platform::engine
