/*
 * Collects layouts and graphics that need rebuilding during a frame and works them off in one go
 * at its end. Marks go into one shared set of lists, and the first mark under an engine hooks
 * Rebuild into that engine's end-of-frame phase. Rebuild runs layouts before graphics, since
 * laying out resizes rects and so dirties meshes.
 */
#include "platform/gui/CanvasUpdate.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Layout.h"
#include "platform/gui/RectTransform.h"

namespace platform::gui {

namespace {

struct Pending {
  std::vector<engine::ObjectRef<RectTransform>> layouts;
  std::vector<engine::ObjectRef<Graphic>> graphics;
  // What a rebuild works through, kept so that warm frames allocate nothing.
  std::vector<engine::ObjectRef<RectTransform>> runningLayouts;
  std::vector<engine::ObjectRef<Graphic>> runningGraphics;
  // Compared by serial, since a new engine could sit at an old one's address.
  std::uint64_t hookedEngine = 0;  // the serial of the engine whose hook runs Rebuild
  bool rebuildingLayout = false;
};

Pending& State() {
  static Pending pending;
  return pending;
}

void EnsureHook() {
  engine::Engine* engine = engine::Engine::Current();
  Pending& state = State();
  // Without an engine the mark stays queued, and a later mark that gets here installs the hook.
  if (!engine || state.hookedEngine == engine->serial()) return;
  state.hookedEngine = engine->serial();
  // After LateUpdate: what the frame's scripts and widgets changed is laid out once.
  engine->AddFrameHook(engine::FramePhase::EndOfFrame, [] { CanvasUpdate::Rebuild(); });
}

bool IsLayoutGroupObject(const engine::GameObject* object) {
  return object && object->GetComponent<LayoutGroup>() != nullptr;
}

}  // namespace

void CanvasUpdate::RectChanged(RectTransform& rect) {
  engine::GameObject* object = rect.gameObject();
  if (!object) return;
  thread_local std::vector<Graphic*> graphics;
  object->GetComponents<Graphic>(graphics);
  for (Graphic* graphic : graphics) graphic->OnRectTransformDimensionsChange();
  // Graphics are told even during a layout pass, but marking stops here; otherwise each pass would
  // queue its own layout again.
  if (State().rebuildingLayout) return;
  if (IsLayoutGroupObject(object->parent())) MarkLayoutForRebuild(rect);
}

void CanvasUpdate::MarkLayoutForRebuild(RectTransform& rect) {
  RectTransform* root = &rect;
  // For a label in a row in a column under a plain panel, the column is the root. A group without
  // a RectTransform is climbed through but cannot be the root itself.
  for (engine::GameObject* up = rect.gameObject()->parent(); IsLayoutGroupObject(up); up = up->parent()) {
    if (auto* upper = up->GetComponent<RectTransform>()) root = upper;
  }
  auto& layouts = State().layouts;
  for (const auto& held : layouts)
    if (held.Get() == root) return;
  layouts.emplace_back(root);
  EnsureHook();
}

void CanvasUpdate::MarkGraphic(Graphic& graphic) {
  // Duplicates are not looked for; Rebuild checks isDirty() for each entry instead.
  State().graphics.emplace_back(&graphic);
  EnsureHook();
}

bool CanvasUpdate::isRebuildingLayout() { return State().rebuildingLayout; }
void CanvasUpdate::SetRebuildingLayout(bool value) { State().rebuildingLayout = value; }

void CanvasUpdate::Rebuild() {
  Pending& state = State();
  auto& layouts = state.runningLayouts;
  layouts.clear();
  // The swap leaves an empty list for new marks, so marking during the loop cannot invalidate it,
  // and both buffers keep their capacity.
  layouts.swap(state.layouts);
  for (const auto& held : layouts) {
    if (RectTransform* rect = held.Get(); rect && rect->gameObject()->activeInHierarchy()) {
      LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    }
  }
  layouts.clear();
  auto& graphics = state.runningGraphics;
  graphics.clear();
  // Taken only now, so that graphics marked by the layouts above are rebuilt in this same run.
  graphics.swap(state.graphics);
  for (const auto& held : graphics) {
    if (Graphic* graphic = held.Get(); graphic && graphic->isDirty()) graphic->Rebuild();
  }
  graphics.clear();
}

}  // namespace platform::gui
