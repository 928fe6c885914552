// What waits for the end of the frame: layouts marked for rebuild and
// graphics whose meshes are dirty. After LateUpdate (the engine's end-of-frame
// hook, installed on the current engine at the first mark) the dirty layouts
// rebuild, then the dirty meshes. Entries are weak: what was destroyed since
// is passed over. Main thread only.
#pragma once

namespace platform::gui {

class Graphic;
class RectTransform;

class CanvasUpdate {
 public:
  // A rect changed size or pivot: its graphics' meshes are dirty and the
  // layout above it, when it is not the one being rebuilt.
  static void RectChanged(RectTransform& rect);
  // The layout root above `rect` (the topmost parent in an unbroken line of
  // layout groups, else `rect` itself) rebuilds.
  static void MarkLayoutForRebuild(RectTransform& rect);
  static void MarkGraphic(Graphic& graphic);
  // Layouts, then meshes; what it marks while running waits for the next run.
  static void Rebuild();
  static bool isRebuildingLayout();
  // The layout rebuilder's passes run inside this: rects they move mark no layout.
  static void SetRebuildingLayout(bool value);
};

}  // namespace platform::gui
