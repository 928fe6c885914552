// The scripts' `ui.PRichTextParser`: the punctuation test and the fixed log
// text; the component's own table comes with it.
#include <string>

#include "framework/text/Utf16.h"
#include "platform/lua/LuaEnv.h"
#include "ui/PRichTextParser.h"
#include "ui/UILua.h"

namespace ui {

// In PRichTextLua.cpp.
void RegisterRichTextComponentLua(platform::lua::LuaEnv& env);

void RegisterRichTextLua(platform::lua::LuaEnv& env) {
  RegisterRichTextComponentLua(env);
  env.Class<PRichTextParser>("ui.PRichTextParser")
      .Function("IsPunctuation",
                [](const std::string& character) {
                  // A character is one UTF-16 unit; any other string is none.
                  std::u16string units;
                  fw::Utf8ToUtf16Replacing(character, units);
                  return units.size() == 1 && PRichTextParser::IsPunctuation(units[0]);
                })
      .Function("GetLog", [] { return std::string(PRichTextParser::GetLog()); });
}

}  // namespace ui
