// The presentation's start-up: makes the view's components known to scene
// files and copies, and installs the maker through which every battle world
// with presentation gets its represent world. Called by the entry components
// that show battles (never by the headless battle host); once per process.
#pragma once

namespace view {

void RegisterPresentation();
// Whether RegisterPresentation ran in this process.
bool PresentationRegistered();

}  // namespace view
