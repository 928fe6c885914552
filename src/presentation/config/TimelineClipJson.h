// The authored form of a timeline track's clips, the same for the logic's
// tracks and the view's effect track: start, end, clip-in and time scale
// (those two only when not plain) over the clip's asset, read as `Asset`.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

#include "framework/data/AssetReader.h"
#include "framework/text/Format.h"
#include "platform/timeline/TimelineAsset.h"

namespace view {

inline nlohmann::json WriteClipList(const platform::timeline::TrackAsset& track) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& clip : track.clips) {
    nlohmann::json written = {
        {"start", clip.start},
        {"end", clip.end},
        {"asset", fw::asset_detail::WriteObject(std::dynamic_pointer_cast<fw::JsonSerializable>(clip.asset))}};
    if (clip.clipIn != 0.0) written["clipIn"] = clip.clipIn;
    if (clip.timeScale != 1.0) written["timeScale"] = clip.timeScale;
    out.push_back(std::move(written));
  }
  return out;
}

template <class Asset>
void ReadClipList(const nlohmann::json& in, const fw::JsonPath& path, platform::timeline::TrackAsset& track) {
  if (!in.is_array()) fw::json_detail::WrongKind(path, "list");
  for (std::size_t i = 0; i < in.size(); ++i) {
    const fw::JsonPath at(path, i);
    if (!in[i].is_object()) fw::json_detail::WrongKind(at, "object");
    platform::timeline::TimelineClip clip;
    fw::AssetRef<Asset> asset;
    for (const auto& [key, value] : in[i].items()) {
      const fw::JsonPath field(at, key);
      if (key == "start") {
        fw::json_detail::FromJson(value, clip.start, field);
      } else if (key == "end") {
        fw::json_detail::FromJson(value, clip.end, field);
      } else if (key == "clipIn") {
        fw::json_detail::FromJson(value, clip.clipIn, field);
      } else if (key == "timeScale") {
        fw::json_detail::FromJson(value, clip.timeScale, field);
      } else if (key == "asset") {
        asset.ReadJson(value, field);
      } else {
        throw fw::JsonFieldError(fw::Format("{0}: a clip has no field \"{1}\"", field.str(), key));
      }
    }
    clip.asset = asset.shared();
    track.clips.push_back(std::move(clip));
  }
}

}  // namespace view
