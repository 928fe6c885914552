// Registers the start-up update's components with the scene files, so that
// the update scenes and the update screen's template can name them and set
// their fields: "LoadUIUpdatePrefab", "ContentUpdate", "ContentUpdateUI" and
// "UIUpdateMessage". Once per process, before any scene file is read.
#pragma once

namespace res {

void RegisterUpdateComponents();

}  // namespace res
