// Makes the UI framework's components known to scene and template files and
// to copies by their class names ("UIButtonBinder", "UIPanel",
// "UITextLanguage", ...), with the fields files author. Once per process,
// after the UI stand-in's registration; again does nothing. It also points
// the scripts' loading-bar calls (fw::LuaToCsEventDispatcher) at the start-up
// bars. Main thread only.
#pragma once

namespace ui {

void RegisterUiComponents();
// The dispatcher's bar calls to StartGameLoadingBar and UIProgressBar (part of
// RegisterUiComponents; again replaces them with the same).
void InstallStartupBarTargets();
// The notice band, typewriter, attribute polygon, APNG player, client widgets
// and animations (part of RegisterUiComponents).
void RegisterClientWidgetComponents();

}  // namespace ui
