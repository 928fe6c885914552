// The skill timelines' effect clips: an AgentVfxTrack of AgentVfxPlayableAsset
// clips, each naming an effect template, the character point it hangs on and
// how it is placed. Plain data read with the timeline assets and ignored by
// the logic; the view plays it on the character (view::AgentVfxPlayable).
// Shared by every agent that plays the timeline, read-only in play.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/data/AssetReader.h"
#include "framework/text/Format.h"
#include "platform/engine/EngineMath.h"
#include "platform/timeline/TimelineAsset.h"
#include "presentation/config/EffectVfx.h"
#include "presentation/config/TimelineClipJson.h"

namespace view {

// The authored part of an effect clip's play.
struct AgentVfxPlayableBehavior {
  // A child of the point, moving with it; otherwise placed once where the
  // point was when the clip started.
  bool followParent = false;
  platform::engine::Vector3 position;
  platform::engine::Quaternion rotation;
  // Above 0 a uniform scale; otherwise 1.
  float scale = 1.0f;
  bool loop = false;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("followParent", self.followParent);
    v("position", self.position);
    RotationField<Self> rotation{self};
    v("rotation", rotation);
    v("scale", self.scale);
    v("loop", self.loop);
  }

 private:
  // {"x", "y", "z", "w"}; a missing component keeps its value.
  template <class Self>
  struct RotationField {
    Self& owner;
    nlohmann::json WriteJson() const {
      const auto& q = owner.rotation;
      return nlohmann::json{{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}};
    }
    void ReadJson(const nlohmann::json& in, const fw::JsonPath& path) {
      if (!in.is_object()) fw::json_detail::WrongKind(path, "object");
      fw::json_detail::Reader reader{in, path};
      reader("x", owner.rotation.x);
      reader("y", owner.rotation.y);
      reader("z", owner.rotation.z);
      reader("w", owner.rotation.w);
    }
  };
};

class AgentVfxPlayableAsset : public platform::timeline::PlayableAsset, public fw::JsonSerializable {
 public:
  // The effect template's address; none makes no playable.
  std::string vfxObj;
  CharacterBone characterBone = CharacterBone::Root;
  // Authored as "template", a keyword here.
  AgentVfxPlayableBehavior template_;

  // The length of the template skeleton's current animation, answered by the
  // view once it is registered; 0 without one (and always headless).
  using DurationOf = double (*)(const std::string& vfxObj);
  static void SetTemplateDuration(DurationOf durationOf) { s_durationOf = durationOf; }

  double duration() const override {
    if (vfxObj.empty() || s_durationOf == nullptr) return 0.0;
    return s_durationOf(vfxObj);
  }
  bool loops() const override { return template_.loop; }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("vfxObj", self.vfxObj);
    v("characterBone", self.characterBone);
    v("template", self.template_);
  }

 private:
  static inline DurationOf s_durationOf = nullptr;
};

// A track of effect clips, played by the view only.
class AgentVfxTrack : public platform::timeline::TrackAsset, public fw::JsonSerializable {
 public:
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("name", self.name);
    v("muted", self.muted);
    ClipsField<Self> clips{self};
    v("clips", clips);
  }

 private:
  // The clips in the form the logic's tracks write theirs.
  template <class Self>
  struct ClipsField {
    Self& track;
    nlohmann::json WriteJson() const { return WriteClipList(track); }
    void ReadJson(const nlohmann::json& in, const fw::JsonPath& path) {
      ReadClipList<AgentVfxPlayableAsset>(in, path, track);
    }
  };
};

}  // namespace view
