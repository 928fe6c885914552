// An animator as far as the UI reaches one: its controller, update mode,
// speed and parameters; triggers fired stay set until consumed or reset (no
// state machine runs here). A video player keeps its target texture, its
// source and whether it plays. Components on their objects; main thread only.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/gui/Assets.h"

namespace platform::gui {

class Animator : public engine::Component {
 public:
  enum class UpdateMode : int { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

  std::shared_ptr<AnimatorController> runtimeAnimatorController;
  UpdateMode updateMode = UpdateMode::Normal;
  float speed = 1.0f;

  void SetTrigger(const std::string& name) { triggers_.insert(name); }
  void ResetTrigger(const std::string& name) { triggers_.erase(name); }
  bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) != 0; }
  // Takes a set trigger away, as a transition would; whether it was set.
  bool ConsumeTrigger(const std::string& name) { return triggers_.erase(name) != 0; }
  void SetBool(const std::string& name, bool value) { values_[name] = value ? 1.0f : 0.0f; }
  bool GetBool(const std::string& name) const { return Value(name) != 0.0f; }
  void SetFloat(const std::string& name, float value) { values_[name] = value; }
  float GetFloat(const std::string& name) const { return Value(name); }
  void SetInteger(const std::string& name, int value) { values_[name] = static_cast<float>(value); }
  int GetInteger(const std::string& name) const { return static_cast<int>(Value(name)); }

  // Starts the named state of the controller; the stand-in keeps its name.
  void Play(const std::string& stateName) { playedState_ = stateName; }
  const std::string& playedState() const { return playedState_; }

  std::string ReportState() const override;

 private:
  // A value never set reads as the controller's default for it.
  float Value(const std::string& name) const {
    auto found = values_.find(name);
    if (found != values_.end()) return found->second;
    if (runtimeAnimatorController) {
      for (const auto& parameter : runtimeAnimatorController->parameters)
        if (parameter.name == name) return parameter.defaultValue;
    }
    return 0.0f;
  }
  std::set<std::string, std::less<>> triggers_;
  std::map<std::string, float, std::less<>> values_;
  std::string playedState_;
};

class VideoPlayer : public engine::Component {
 public:
  std::string url;
  bool isLooping = false;
  bool playOnAwake = true;
  std::shared_ptr<engine::RenderTexture> targetTexture;
  // What it plays into: the target texture.
  const std::shared_ptr<engine::RenderTexture>& texture() const { return targetTexture; }
  bool isPlaying() const { return playing_; }
  void Play() { playing_ = true; }
  void Pause() { playing_ = false; }
  void Stop() { playing_ = false; }

  std::string ReportState() const override;

 private:
  bool playing_ = false;
};

}  // namespace platform::gui
