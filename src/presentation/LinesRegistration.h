// Registers the link views (chain hook, skeletal line, line connector, map
// road) and the sprite mask for scene files and copies; once per process,
// from the presentation's registration.
#pragma once

namespace view {

void RegisterLineComponents();

}  // namespace view
