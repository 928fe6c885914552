// Binders: a component on a widget's object that, when bound, writes the
// widget (the component of kind T on its own object) into a script table
// under the object's current name. A binder is bound to at most one table; it
// clears its field when unbound or destroyed, and only while the table's
// interpreter lives. The table belongs to the scripts; the field holds a weak
// handle, so a script that keeps it past the widget's end gets a Lua error.
// Components on their objects; main thread only.
#pragma once

#include <string>
#include <type_traits>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Widgets.h"
#include "platform/lua/LuaRef.h"

namespace ui {

class IBinder : public platform::engine::Component {
 public:
  virtual void Bind(const platform::lua::LuaTable& table) { (void)table; }
  virtual void UnBind() {}
  virtual void ReBind(const platform::lua::LuaTable& table) { (void)table; }
};

namespace detail {
// The engine log's line for a second bind; the tables by their text form.
void LogAlreadyBound(const platform::lua::LuaTable& table, const platform::lua::LuaTable& bound);
// Writes nil under `key`; a table whose interpreter is gone is left alone.
void ClearField(const platform::lua::LuaTable& table, const std::string& key);
struct NoCache {};
}  // namespace detail

template <class T>
class UIBinder : public IBinder {
 public:
  // Empty while unbound.
  platform::lua::LuaTable bindTable;

  // Read anew at every use: a renamed object binds and clears the new name.
  const std::string& bindID() const { return name(); }
  // The component of kind T on this object, cached while it lives; null when
  // the object has none.
  T* bindUI() {
    if constexpr (std::is_same_v<T, platform::engine::Transform>) {
      return &gameObject()->transform();
    } else {
      T* cached = m_bindUI.Get();
      if (!cached) {
        cached = GetComponent<T>();
        m_bindUI = cached;
        // A handle kept for a widget that is gone is that widget's.
        m_handle = {};
      }
      return cached;
    }
  }

  void Bind(const platform::lua::LuaTable& table) override {
    if (bindTable) {
      detail::LogAlreadyBound(table, bindTable);
      return;
    }
    bindTable = table;
    // A table of a closed interpreter takes nothing; the binder still counts
    // as bound to it, as it would to any table.
    T* widget = bindUI();
    if (widget == nullptr) {
      (void)bindTable.Set(bindID(), widget);
      return;
    }
    // The widget's handle is made once per interpreter and kept: every push
    // of the widget would give that same handle, and a panel binds often.
    if (!bindTable.SameInterpreter(m_handle)) {
      auto made = bindTable.ValueOf(widget);
      m_handle = made.ok() ? made.value() : platform::lua::LuaValue();
    }
    (void)bindTable.Set(bindID(), m_handle);
  }

  void UnBind() override {
    if (!bindTable) return;
    detail::ClearField(bindTable, bindID());
    bindTable = {};
  }

  void ReBind(const platform::lua::LuaTable& table) override {
    bindTable = {};
    Bind(table);
  }

 protected:
  void OnDestroy() override { UnBind(); }

 private:
  // The object's transform is part of it and needs no cache.
  using Cache = std::conditional_t<std::is_same_v<T, platform::engine::Transform>, detail::NoCache,
                                   platform::engine::ObjectRef<T>>;
  [[no_unique_address]] Cache m_bindUI;
  // The script handle of the widget bindUI() gives, in the interpreter of
  // the table it was last bound to; nil until then.
  platform::lua::LuaValue m_handle;
};

class UIButtonBinder final : public UIBinder<platform::gui::Button> {};
class UICanvasGroupBinder final : public UIBinder<platform::gui::CanvasGroup> {};
class UIDropdownBinder final : public UIBinder<platform::gui::Dropdown> {};
class UIImageBinder final : public UIBinder<platform::gui::Image> {};
class UIInputFieldBinder final : public UIBinder<platform::gui::InputField> {};
class UIMaskBinder final : public UIBinder<platform::gui::Mask> {};
class UIRawImageBinder final : public UIBinder<platform::gui::RawImage> {};
class UIRectMask2DBinder final : public UIBinder<platform::gui::RectMask2D> {};
class UIRectTransformBinder final : public UIBinder<platform::gui::RectTransform> {};
class UIScrollbarBinder final : public UIBinder<platform::gui::Scrollbar> {};
class UIScrollRectBinder final : public UIBinder<platform::gui::ScrollRect> {};
class UISelectableBinder final : public UIBinder<platform::gui::Selectable> {};
class UISliderBinder final : public UIBinder<platform::gui::Slider> {};
class UIStyledInputFieldBinder final : public UIBinder<platform::gui::StyledInputField> {};
class UIStyledTextBinder final : public UIBinder<platform::gui::StyledText> {};
class UIToggleBinder final : public UIBinder<platform::gui::Toggle> {};
class UIToggleGroupBinder final : public UIBinder<platform::gui::ToggleGroup> {};
class UITransformBinder final : public UIBinder<platform::engine::Transform> {};

// Also gives its text the language's font when it is made, unless the
// authored CustomFont keeps the text's own; texts made before a font was
// held keep theirs.
class UITextBinder final : public UIBinder<platform::gui::Text> {
 public:
  platform::engine::ObjectRef<platform::gui::Text> m_Text;
  bool CustomFont = false;

 protected:
  void Awake() override;
};

}  // namespace ui
