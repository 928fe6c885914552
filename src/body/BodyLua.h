// The body composition's script interface, table `body`: `body.BodyDataCtrl`
// (its `New()` makes a scene object carrying one, which the engine owns; the
// script's handle is weak), `body.BodyData`, `body.BodySuitSkin`, the drag
// components `body.HeroDrag`, `body.TeamFormationDrag`, `body.TeamFormationSlot`
// and `body.CharaSlotPanelClickClose` (added to an object by these names, their
// events taking and dropping handlers by Add and Remove) and the body
// enumerations as integer tables. Registered by the start-up's script
// libraries.
#pragma once

namespace platform::lua {
class LuaEnv;
}

namespace body {

void RegisterBodyLua(platform::lua::LuaEnv& env);

}  // namespace body
