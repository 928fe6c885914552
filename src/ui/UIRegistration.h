// Makes the UI framework's components known to scene and template files and
// to copies by their class names ("UIButtonBinder", "UIPanel",
// "UITextLanguage", ...), with the fields files author. Once per process,
// after the UI stand-in's registration; again does nothing. Main thread only.
#pragma once

namespace ui {

void RegisterUiComponents();

}  // namespace ui
