// view.SceneMapRoad for the map screens' scripts, with the sprite renderers
// its pieces are (platform.engine.SpriteRenderer: draw mode, size, order).
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"
#include "platform/gui/GuiLua.h"
#include "platform/lua/LuaEnv.h"
#include "presentation/PresentationLua.h"
#include "presentation/SceneMapRoad.h"

namespace view {

using platform::engine::ObjectRef;
using platform::engine::SpriteRenderer;
using platform::engine::Vector3;

namespace {

// A piece's property: read and written as a renderer or nil.
template <ObjectRef<SpriteRenderer> SceneMapRoad::*piece>
auto PieceGet() {
  // The member pointer is a template argument, so the lambda captures nothing and one template
  // serves all four pieces.
  return [](const SceneMapRoad& self) { return (self.*piece).Get(); };
}
template <ObjectRef<SpriteRenderer> SceneMapRoad::*piece>
auto PieceSet() {
  // Assigning nil clears the reference. The road only refers to the renderer and does not own it.
  return [](SceneMapRoad& self, SpriteRenderer* renderer) { self.*piece = renderer; };
}

}  // namespace

// Scripts depend on the exact names registered here, so renaming one breaks them without any
// compile error.
void RegisterSceneMapRoadLua(platform::lua::LuaEnv& env) {
  env.Class<SpriteRenderer>("platform.engine.SpriteRenderer")
      .Base<platform::engine::Component>()
      .Property(
          "sortingOrder", [](const SpriteRenderer& self) { return self.sortingOrder; },
          [](SpriteRenderer& self, int order) { self.sortingOrder = order; })
      .Property(
          "drawMode", [](const SpriteRenderer& self) { return static_cast<int>(self.drawMode); },
          [](SpriteRenderer& self, int mode) {
            // A script can pass any integer, and the cast below would accept it unchecked. A value
            // such as 3 throws before the assignment, so the renderer keeps its former mode.
            if (mode < 0 || mode > 2) throw std::invalid_argument("drawMode must be 0, 1 or 2");
            self.drawMode = static_cast<SpriteRenderer::DrawMode>(mode);
          })
      .Property("size", &SpriteRenderer::size);
  env.Class<SceneMapRoad>("view.SceneMapRoad")
      .Base<platform::engine::Component>()
      .Property("Horiz", PieceGet<&SceneMapRoad::Horiz>(), PieceSet<&SceneMapRoad::Horiz>())
      .Property("Vertical", PieceGet<&SceneMapRoad::Vertical>(), PieceSet<&SceneMapRoad::Vertical>())
      .Property("UpperCorner", PieceGet<&SceneMapRoad::UpperCorner>(), PieceSet<&SceneMapRoad::UpperCorner>())
      .Property("LowerCorner", PieceGet<&SceneMapRoad::LowerCorner>(), PieceSet<&SceneMapRoad::LowerCorner>())
      .Property("Width", &SceneMapRoad::Width)
      .Method("SetEndpoints", [](SceneMapRoad& self, Vector3 begin, Vector3 end) { self.SetEndpoints(begin, end); })
      .Method("SetCorner", [](SceneMapRoad& self, Vector3 corner, Vector3 end, bool lowerCorner) {
        // SetCorner ignores `end`, yet it stays in the binding: scripts pass it as the second
        // argument, and dropping it would shift lowerCorner into its place.
        self.SetCorner(corner, end, lowerCorner);
      });
  // The two names follow different patterns: the renderer is registered here by its short name,
  // without the prefix used for its class above, while the road keeps its full one.
  platform::gui::RegisterScriptComponent<SpriteRenderer>("SpriteRenderer");
  platform::gui::RegisterScriptComponent<SceneMapRoad>("view.SceneMapRoad");
}

}  // namespace view
