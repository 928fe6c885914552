// The scripts' binders and holders: `ui.UIPanel`, `ui.UIItemPanel`,
// `ui.UIBinderHelper` and one class per binder kind, each reachable by
// AddComponent / GetComponent under its class name.
#include <string>
#include <vector>

#include "platform/gui/GuiLua.h"
#include "platform/lua/LuaEnv.h"
#include "ui/UIBinder.h"
#include "ui/UILua.h"
#include "ui/UIPanel.h"
#include "ui/WidgetBinders.h"

namespace ui {

using platform::engine::Component;
using platform::engine::Transform;
using platform::lua::LuaTable;

namespace {

template <class B>
void BindBinder(platform::lua::LuaEnv& env, const char* name) {
  env.Class<B>(std::string("ui.") + name).template Base<IBinder>().Property("bindUI", [](B& b) { return b.bindUI(); });
  platform::gui::RegisterScriptComponent<B>(name);
}

template <class H>
void BindHolder(platform::lua::LuaEnv& env, const char* name) {
  env.Class<H>(std::string("ui.") + name)
      .template Base<Component>()
      .Method("BindLua", [](H& h, LuaTable table) { h.BindLua(table); })
      .Method("UnBindLua", [](H& h) { h.UnBindLua(); })
      // The last collection's binders that still exist, in binding order.
      .Property("binders", [](const H& h) {
        std::vector<IBinder*> live;
        for (const auto& ref : h.binders) {
          if (IBinder* binder = ref.Get()) live.push_back(binder);
        }
        return live;
      });
  platform::gui::RegisterScriptComponent<H>(name);
}

}  // namespace

void RegisterBinderLua(platform::lua::LuaEnv& env) {
  env.Class<IBinder>("ui.IBinder")
      .Base<Component>()
      .Method("Bind", [](IBinder& b, LuaTable table) { b.Bind(table); })
      .Method("UnBind", [](IBinder& b) { b.UnBind(); })
      .Method("ReBind", [](IBinder& b, LuaTable table) { b.ReBind(table); })
      .Property("bindID", [](const IBinder& b) { return b.name(); });
  BindBinder<UIButtonBinder>(env, "UIButtonBinder");
  BindBinder<UICanvasGroupBinder>(env, "UICanvasGroupBinder");
  BindBinder<UIDropdownBinder>(env, "UIDropdownBinder");
  BindBinder<UIImageBinder>(env, "UIImageBinder");
  BindBinder<UIInputFieldBinder>(env, "UIInputFieldBinder");
  BindBinder<UIMaskBinder>(env, "UIMaskBinder");
  BindBinder<UIRawImageBinder>(env, "UIRawImageBinder");
  BindBinder<UIRectMask2DBinder>(env, "UIRectMask2DBinder");
  BindBinder<UIRectTransformBinder>(env, "UIRectTransformBinder");
  BindBinder<UIScrollbarBinder>(env, "UIScrollbarBinder");
  BindBinder<UIScrollRectBinder>(env, "UIScrollRectBinder");
  BindBinder<UISelectableBinder>(env, "UISelectableBinder");
  BindBinder<UISliderBinder>(env, "UISliderBinder");
  BindBinder<UIStyledInputFieldBinder>(env, "UIStyledInputFieldBinder");
  BindBinder<UIStyledTextBinder>(env, "UIStyledTextBinder");
  BindBinder<UITextBinder>(env, "UITextBinder");
  BindBinder<UIToggleBinder>(env, "UIToggleBinder");
  BindBinder<UIToggleGroupBinder>(env, "UIToggleGroupBinder");
  BindBinder<UITransformBinder>(env, "UITransformBinder");
  env.Class<UITextBinder>("ui.UITextBinder").Property("CustomFont", &UITextBinder::CustomFont);
  BindBinder<UISimpleButtonBinder>(env, "UISimpleButtonBinder");
  BindBinder<UIEventTriggerBinder>(env, "UIEventTriggerBinder");
  BindBinder<UIDraggableButtonBinder>(env, "UIDraggableButtonBinder");
  BindBinder<UISkeletonAnimationBinder>(env, "UISkeletonAnimationBinder");
  BindBinder<UISkeletonGraphicBinder>(env, "UISkeletonGraphicBinder");

  BindHolder<UIPanel>(env, "UIPanel");
  BindHolder<UIItemPanel>(env, "UIItemPanel");
  env.Class<UIBinderHelper>("ui.UIBinderHelper").Function("CloneUI", [](Transform* transform, LuaTable table) {
    return UIBinderHelper::CloneUI(transform, table);
  });
}

}  // namespace ui
