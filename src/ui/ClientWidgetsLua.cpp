// The scripts' view of the notice band and its items, the typewriter, the
// attribute polygon and the APNG player (`ui.RollNotice`, `ui.RollItem`,
// `ui.WritingTexts`, `ui.AttrPolygon`, `ui.ApngPlayer`). Script callbacks log
// their failures; a load the player refuses raises a Lua error.
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/text/Log.h"
#include "platform/engine/GameObjectHandle.h"
#include "platform/gui/GuiLua.h"
#include "platform/lua/LuaEnv.h"
#include "ui/ApngPlayer.h"
#include "ui/AttrPolygon.h"
#include "ui/RollNotice.h"
#include "ui/UILua.h"
#include "ui/WritingTexts.h"

namespace ui {

using platform::engine::Component;
using platform::engine::GameObject;
using platform::engine::GameObjectHandle;
using platform::lua::LuaFunction;
using platform::lua::LuaTable;

namespace {

void BindNotice(platform::lua::LuaEnv& env) {
  env.Class<RollItem>("ui.RollItem")
      .Base<Component>()
      .Property("Id", [](const RollItem& i) { return i.Id(); })
      .Property("ItemType", [](const RollItem& i) { return i.ItemType(); })
      .Property("FullyShow", [](const RollItem& i) { return i.FullyShow(); })
      .Property("Prepared", [](const RollItem& i) { return i.Prepared(); })
      .Property("Distance", [](const RollItem& i) { return i.Distance(); })
      .Property("RectTrans", [](RollItem& i) { return i.RectTrans(); })
      .Property("luaItemView", [](const RollItem& i) { return i.luaItemView; })
      .Method("Prepare", [](RollItem& i, int id, int type, float width, float speed, float space) {
        i.Prepare(id, type, width, speed, space);
      })
      .Method("Move", [](RollItem& i) { i.Move(); })
      .Method("Pause", [](RollItem& i) { i.Pause(); })
      .Method("Reset", [](RollItem& i) { i.Reset(); })
      .Method("Destroy", [](RollItem& i) { i.Destroy(); })
      .Method("SetContent", [](RollItem& i, const std::string& text) { i.SetContent(text); });
  env.Class<RollNotice>("ui.RollNotice")
      .Base<Component>()
      .Property("speed", &RollNotice::speed)
      .Property("space", &RollNotice::space)
      .Property("templateList",
                [](const RollNotice& n) {
                  std::vector<GameObjectHandle> list;
                  for (const auto& ref : n.templateList)
                    if (GameObject* object = ref.Get()) list.push_back(GameObjectHandle{object});
                  return list;
                },
                [](RollNotice& n, std::vector<GameObjectHandle> list) {
                  n.templateList.clear();
                  for (const auto& handle : list) n.templateList.emplace_back(&handle.Get());
                })
      .Method("Init", [](RollNotice& n, LuaTable panel, const std::string& active, const std::string& finished,
                         const std::string& fill) { n.Init(panel, active, finished, fill); })
      .Method("AddNotice", [](RollNotice& n, int type) { n.AddNotice(type); })
      .Method("AddNoticeList", [](RollNotice& n, std::vector<int> types) { n.AddNoticeList(types); })
      .Method("NextNotice", [](RollNotice& n) { n.NextNotice(); })
      .Method("PlayNotice", [](RollNotice& n, int type) { n.PlayNotice(type); })
      .Method("Clear", [](RollNotice& n) { n.Clear(); })
      .Method("RecycleItem", [](RollNotice& n, RollItem* item) {
        if (!item) throw std::runtime_error("RecycleItem: the item is missing");
        n.RecycleItem(item);
      });
  platform::gui::RegisterScriptComponent<RollItem>("RollItem");
  platform::gui::RegisterScriptComponent<RollNotice>("RollNotice");
}

void BindWriting(platform::lua::LuaEnv& env) {
  env.Class<WritingTexts>("ui.WritingTexts")
      .Base<Component>()
      .Method("Begin",
              [](WritingTexts& w, const std::string& message, float time, LuaFunction done) {
                std::function<void()> call;
                if (done) {
                  call = [done] {
                    auto result = done.Call();
                    if (!result.ok())
                      if (auto* log = fw::Log::Error()) log->Put("WritingTexts callback failed: {0}", result.error().message);
                  };
                }
                w.Begin(message, time, std::move(call));
              })
      .Method("Complete", [](WritingTexts& w) { w.Complete(); });
  platform::gui::RegisterScriptComponent<WritingTexts>("WritingTexts");
}

void BindPolygon(platform::lua::LuaEnv& env) {
  env.Class<AttrPolygon>("ui.AttrPolygon")
      .Base<Component>()
      .Property("fill", &AttrPolygon::fill)
      .Property("thickness", &AttrPolygon::thickness)
      .Property("sides", &AttrPolygon::sides)
      .Property("rotation", &AttrPolygon::rotation)
      .Property("VerticesDistances", [](const AttrPolygon& p) { return p.VerticesDistances; },
                [](AttrPolygon& p, std::vector<float> d) { p.VerticesDistances = std::move(d); })
      .Method("DrawPolygon", [](AttrPolygon& p, int sides) { p.DrawPolygon(sides); })
      .Method("DrawPolygon", [](AttrPolygon& p, int sides, std::vector<float> d) { p.DrawPolygon(sides, std::move(d)); })
      .Method("DrawPolygon", [](AttrPolygon& p, int sides, std::vector<float> d, float rotation) {
        p.DrawPolygon(sides, std::move(d), rotation);
      })
      .Method("SetVerticesDistances", [](AttrPolygon& p, int index, int percent) { p.SetVerticesDistances(index, percent); });
  platform::gui::RegisterScriptComponent<AttrPolygon>("AttrPolygon");
}

void BindApng(platform::lua::LuaEnv& env) {
  env.Class<ApngPlayer>("ui.ApngPlayer")
      .Base<Component>()
      .Property("m_Texture", [](const ApngPlayer& p) { return p.m_Texture.Get(); },
                [](ApngPlayer& p, platform::gui::RawImage* image) { p.m_Texture = image; })
      // A string that opens with the PNG signature is the file's bytes; any other a path.
      .Method("Load", [](ApngPlayer& p, const std::string& pathOrBytes) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(pathOrBytes.data());
        const std::span<const std::uint8_t> bytes(data, pathOrBytes.size());
        if (platform::apng::ApngDecoder::HasSignature(bytes))
          p.Load(bytes);
        else
          p.Load(pathOrBytes);
      });
  platform::gui::RegisterScriptComponent<ApngPlayer>("ApngPlayer");
}

}  // namespace

void RegisterClientWidgetLua(platform::lua::LuaEnv& env) {
  BindNotice(env);
  BindWriting(env);
  BindPolygon(env);
  BindApng(env);
}

}  // namespace ui
