// Registers the battle HUD's component kinds (canvas, texts, bars) for scene
// files and copies; once per process, from the presentation's registration.
#pragma once

namespace view {

void RegisterHudComponents();

}  // namespace view
