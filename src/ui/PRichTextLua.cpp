// The scripts' `ui.PRichText`: its properties, the link callback and the
// preferred sizes.
#include <string>

#include "framework/text/Log.h"
#include "platform/gui/GuiLua.h"
#include "platform/lua/LuaEnv.h"
#include "platform/lua/LuaRef.h"
#include "ui/PRichText.h"
#include "ui/UIPRichTextBinder.h"
#include "ui/UILua.h"

namespace ui {

namespace {
using platform::engine::Color;
using platform::lua::LuaFunction;

// The script function, called with the link's argument; a failure is logged.
fw::PDelegateUtil::StringDelegate LinkCallback(const LuaFunction& function) {
  // An empty function gives a null delegate, so assigning one removes the callback and
  // `onLinkClick` then reads as false.
  if (!function) return nullptr;
  // Captured by value because the delegate outlives the setter call whose parameter `function`
  // refers to.
  return [function](const std::string& arg) {
    const auto result = function.Call(arg);
    // A script error ends here: it is written to the log if an error log is available and is not
    // passed on to whoever raised the click.
    if (result.ok()) return;
    if (auto* log = fw::Log::Error()) log->Put("UI callback failed: {0}", result.error().message);
  };
}
}  // namespace

// Makes the two rich text classes known to scripts. Each property pairs a getter with the
// component's own setter, so script writes follow the same path as C++ ones; `onLinkClick` is the
// exception and assigns the field directly. The quoted names are what scripts use, spelling
// included ("lineHeght"), so renaming one breaks the scripts that use it.
void RegisterRichTextComponentLua(platform::lua::LuaEnv& env) {
  using R = PRichText;
  // `preferredWidth`, `preferredHeight` and `lineCount` come without a setter, since they are
  // results of the layout. Reading `onLinkClick` tells only whether a callback is set and does not
  // return the function.
  env.Class<R>("ui.PRichText")
      .Base<platform::gui::Graphic>()
      .Property("text", [](const R& r) { return r.text(); }, [](R& r, std::string v) { r.SetText(std::move(v)); })
      .Property("color", [](const R& r) { return r.color(); }, [](R& r, Color c) { r.SetColorValue(c); })
      .Property("fontSize", [](const R& r) { return r.fontSize(); }, [](R& r, int v) { r.SetFontSize(v); })
      .Property("lineHeght", [](const R& r) { return r.lineHeght(); }, [](R& r, float v) { r.SetLineHeght(v); })
      .Property("lineSpacing", [](const R& r) { return r.lineSpacing(); }, [](R& r, float v) { r.SetLineSpacing(v); })
      .Property("offCharX", [](const R& r) { return r.offCharX(); }, [](R& r, float v) { r.SetOffCharX(v); })
      .Property("maxChars", [](const R& r) { return r.maxChars(); }, [](R& r, int v) { r.SetMaxChars(v); })
      .Property("isAutoAdaptiveWidthHeight", [](const R& r) { return r.isAutoAdaptiveWidthHeight(); },
                [](R& r, bool v) { r.SetIsAutoAdaptiveWidthHeight(v); })
      .Property("isCustomWidthToNewLine", [](const R& r) { return r.isCustomWidthToNewLine(); },
                [](R& r, bool v) { r.SetIsCustomWidthToNewLine(v); })
      .Property("customWidthToNewLine", [](const R& r) { return r.customWidthToNewLine(); },
                [](R& r, float v) { r.SetCustomWidthToNewLine(v); })
      .Property("isNeedOutLine", [](const R& r) { return r.isNeedOutLine(); }, [](R& r, bool v) { r.SetIsNeedOutLine(v); })
      .Property("outLineColor", [](const R& r) { return r.outLineColor(); }, [](R& r, Color c) { r.SetOutLineColor(c); })
      .Property("horizontalOverflow", [](const R& r) { return r.horizontalOverflow(); },
                [](R& r, int v) { r.SetHorizontalOverflow(v); })
      .Property("verticalOverflow", [](const R& r) { return r.verticalOverflow(); },
                [](R& r, int v) { r.SetVerticalOverflow(v); })
      .Property("enableRichText", [](const R& r) { return r.enableRichText(); },
                [](R& r, bool v) { r.SetEnableRichText(v); })
      .Property("alignment", [](const R& r) { return r.alignment(); }, [](R& r, int v) { r.SetAlignment(v); })
      .Property("preferredWidth", [](const R& r) { return r.preferredWidth(); })
      .Property("preferredHeight", [](const R& r) { return r.preferredHeight(); })
      .Property("lineCount", [](const R& r) { return static_cast<int>(r.lineCount()); })
      .Property("onLinkClick", [](const R& r) { return static_cast<bool>(r.onLinkClick); },
                [](R& r, LuaFunction f) { r.onLinkClick = LinkCallback(f); })
      .Method("DumpLayout", [](const R& r) { return r.DumpLayout(); });
  // The component name has no "ui." prefix, unlike the class name above; the two strings are
  // registered separately and have to be changed separately.
  platform::gui::RegisterScriptComponent<R>("PRichText");
  // Scripts can only read `bindUI`; it has no setter.
  env.Class<UIPRichTextBinder>("ui.UIPRichTextBinder")
      .Base<IBinder>()
      .Property("bindUI", [](UIPRichTextBinder& b) { return b.bindUI(); });
  platform::gui::RegisterScriptComponent<UIPRichTextBinder>("UIPRichTextBinder");
}

}  // namespace ui
