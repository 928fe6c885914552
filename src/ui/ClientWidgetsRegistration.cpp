// The notice band and its items, the typewriter, the attribute polygon, the
// APNG player and their binders as scene and template files name them, with
// the fields files author. Part of RegisterUiComponents.
#include <string>

#include "platform/engine/ComponentFields.h"
#include "platform/engine/SceneFile.h"
#include "ui/ApngPlayer.h"
#include "ui/AttrPolygon.h"
#include "ui/RollNotice.h"
#include "ui/UIRegistration.h"
#include "ui/WritingTexts.h"

namespace ui {

using platform::engine::ComponentFields;
using platform::engine::GameObject;
using platform::engine::ObjectRef;
using platform::engine::RegisterComponentFields;
using platform::engine::SceneFile;

namespace {

// "templateList": paths below the file's root, in order.
void ReadTemplates(RollNotice& notice, const ComponentFields& f) {
  if (!f.Has("templateList")) return;
  const auto& list = f.Raw("templateList");
  if (!list.is_array()) f.Refuse("templateList", "not a list of paths");
  notice.templateList.assign(list.size(), {});
  ObjectRef<RollNotice> holder(&notice);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_string()) f.Refuse("templateList", "not a list of paths");
    SceneFile::ResolveLater(f.object(), list[i].get<std::string>(), [holder, i](GameObject* target) {
      RollNotice* n = holder.Get();
      if (n && i < n->templateList.size()) n->templateList[i] = target;
    });
  }
}

}  // namespace

void RegisterClientWidgetComponents() {
  SceneFile::RegisterComponent<RollItem>("RollItem");
  SceneFile::RegisterComponent<UIRollNoticeBinder>("UIRollNoticeBinder");
  RegisterComponentFields<RollNotice>(
      "RollNotice",
      [](RollNotice& n, const ComponentFields& f) {
        ReadTemplates(n, f);
        f.Get("speed", n.speed);
        f.Get("space", n.space);
        f.Get("cacheSize", n.cacheSize);
      },
      [](const RollNotice& from, RollNotice& to) {
        to.templateList = from.templateList;
        to.speed = from.speed;
        to.space = from.space;
        to.cacheSize = from.cacheSize;
      });
  RegisterComponentFields<WritingTexts>(
      "WritingTexts", [](WritingTexts& w, const ComponentFields& f) { f.Ref("m_Text", w, &WritingTexts::m_Text); },
      [](const WritingTexts& from, WritingTexts& to) { to.m_Text = from.m_Text; });
  RegisterComponentFields<AttrPolygon>(
      "AttrPolygon",
      [](AttrPolygon& p, const ComponentFields& f) {
        f.Get("fill", p.fill);
        f.Get("thickness", p.thickness);
        f.Get("sides", p.sides);
        f.Get("rotation", p.rotation);
        platform::engine::Color colour = p.color();
        f.Get("color", colour);
        p.SetColor(colour);
      },
      [](const AttrPolygon& from, AttrPolygon& to) {
        to.fill = from.fill;
        to.thickness = from.thickness;
        to.sides = from.sides;
        to.rotation = from.rotation;
        to.VerticesDistances = from.VerticesDistances;
        to.SetColor(from.color());
      });
  RegisterComponentFields<ApngPlayer>(
      "ApngPlayer", [](ApngPlayer& p, const ComponentFields& f) { f.Ref("m_Texture", p, &ApngPlayer::m_Texture); },
      [](const ApngPlayer& from, ApngPlayer& to) { to.m_Texture = from.m_Texture; });
}

}  // namespace ui
