// The UI root the entry scenes make as they load: "UIRootCanvas" (a camera
// canvas, its UI camera, a 1920 x 1080 scaler, the panel layers' manager and
// the event system) from the content, so that the boot's screen fix and the
// scripts' panels find it. Main thread, while a scene is being made.
#pragma once

namespace app {

// Logs an error and makes nothing when the file is missing or does not read.
void MakeUIRootCanvas();

}  // namespace app
