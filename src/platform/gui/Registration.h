// Makes the UI's components known to scene and template files (by the type
// names the files use: "RectTransform", "Canvas", "Image", "Button", ...,
// each with the fields its reader takes) and to copies (each copy hook
// carries the fields and points references inside the copied tree at their
// copies). Also gives the content catalog the UI assets' decoders. Once per
// process, before the first file is read; calling it again does nothing.
// Main thread only.
#pragma once

namespace platform::engine {
class ComponentFields;
}

namespace platform::gui {

class HorizontalOrVerticalLayoutGroup;

void RegisterComponents();

// The fields of the engine's layout groups, for the groups derived from them
// that register under names of their own.
void ReadLayoutGroup(HorizontalOrVerticalLayoutGroup& group, const engine::ComponentFields& fields);
void CopyLayoutGroup(const HorizontalOrVerticalLayoutGroup& from, HorizontalOrVerticalLayoutGroup& to);

}  // namespace platform::gui
