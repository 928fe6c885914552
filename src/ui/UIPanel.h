// The holders that bind a screen's binders into one script table: a panel
// binds a whole screen (and gives its object a canvas of its own when it
// starts), an item panel one list or table cell; CloneUI copies a widget
// subtree and binds the copy. A holder binds every binder of its subtree as
// it stands (inactive objects and nested holders included), in hierarchy
// order, so among alike-named widgets the last one owns the field.
// Components on their objects; main thread only.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/lua/LuaRef.h"
#include "ui/UIBinder.h"

namespace ui {

class UIBinderHolder : public platform::engine::Component {
 public:
  // The last collection, refilled at every bind; kept after an unbind.
  std::vector<platform::engine::ObjectRef<IBinder>> binders;
  platform::lua::LuaTable bindTable;

  void BindLua(const platform::lua::LuaTable& table);
  void UnBindLua();

 protected:
  UIBinderHolder() { binders.reserve(32); }
  void OnDestroy() override { UnBindLua(); }
};

class UIPanel final : public UIBinderHolder {
 protected:
  void Start() override;
};

class UIItemPanel final : public UIBinderHolder {};

class UIBinderHelper {
 public:
  // A copy of the transform's object under the same parent, every binder of
  // it bound anew into `table`; null for none.
  static platform::engine::Transform* CloneUI(platform::engine::Transform* transform,
                                              const platform::lua::LuaTable& table);
};

}  // namespace ui
