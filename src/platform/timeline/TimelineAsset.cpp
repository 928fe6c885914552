/*
 * Appends tracks to an asset and markers to a track, dropping null pointers.
 */
#include "platform/timeline/TimelineAsset.h"

namespace platform::timeline {

void TrackAsset::AddMarker(std::shared_ptr<IMarker> marker) {
  if (!marker) return;
  // Must precede the move, which leaves `marker` null.
  marker->Initialize(this);
  m_markers.push_back(std::move(marker));
}

void TimelineAsset::AddTrack(std::shared_ptr<TrackAsset> track) {
  if (track) m_rootTracks.push_back(std::move(track));
}

}  // namespace platform::timeline
