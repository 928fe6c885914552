// The notice band and its items, the typewriter, the attribute polygon, the
// APNG player and their binders as scene and template files name them, with
// the fields files author. Part of RegisterUiComponents.
#include <string>
#include <vector>

#include "platform/engine/ComponentFields.h"
#include "platform/engine/SceneFile.h"
#include "ui/ApngPlayer.h"
#include "platform/engine/PolygonCollider2D.h"
#include "platform/engine/TrailRenderer.h"
#include "ui/AttrPolygon.h"
#include "ui/CommonButton.h"
#include "ui/UIAnimations.h"
#include "ui/UIStyledClickRichText.h"
#include "ui/RollNotice.h"
#include "ui/UIRegistration.h"
#include "ui/WritingTexts.h"

namespace ui {

using platform::engine::ComponentFields;
using platform::engine::CopyRemap;
using platform::engine::GameObject;
using platform::engine::ObjectRef;
using platform::engine::RegisterComponentFields;
using platform::engine::SceneFile;

namespace {

// "templateList": paths below the file's root, in order.
void ReadTemplates(RollNotice& notice, const ComponentFields& f) {
  // An absent key leaves the list as it is, while a key of the wrong kind is refused. Refuse must
  // not return: the lines after each call read the value as if it were well formed.
  if (!f.Has("templateList")) return;
  const auto& list = f.Raw("templateList");
  if (!list.is_array()) f.Refuse("templateList", "not a list of paths");
  // All slots are made before any path is resolved, so order does not depend on when the targets
  // turn up. Three paths give three empty slots, and the third path's callback fills index 2.
  notice.templateList.assign(list.size(), {});
  ObjectRef<RollNotice> holder(&notice);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_string()) f.Refuse("templateList", "not a list of paths");
    // Resolution happens later, when the notice may be gone or its list replaced by a shorter one.
    // The callback therefore holds an ObjectRef and checks the index again before it writes.
    SceneFile::ResolveLater(f.object(), list[i].get<std::string>(), [holder, i](GameObject* target) {
      RollNotice* n = holder.Get();
      if (n && i < n->templateList.size()) n->templateList[i] = target;
    });
  }
}

// Turns [[0, 0], [1.5, 2]] into two points in file order. An empty list gives no points, and a
// point of three numbers is refused.
std::vector<platform::engine::Vector2> PointsOf(const ComponentFields& f, const char* key) {
  std::vector<platform::engine::Vector2> points;
  const auto& list = f.Raw(key);
  if (!list.is_array()) f.Refuse(key, "not a list of points");
  for (const auto& point : list) {
    // The order of the tests matters: the kind and size are known before the two entries are read.
    if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number())
      f.Refuse(key, "not a list of points");
    points.push_back({point[0].get<float>(), point[1].get<float>()});
  }
  return points;
}

void RegisterEngineParts() {
  // Each registration pairs a reader, which fills a component from the file, with a copier from
  // one component to another. A new authored field has to be added to both.
  RegisterComponentFields<platform::engine::PolygonCollider2D>(
      "PolygonCollider2D",
      [](platform::engine::PolygonCollider2D& c, const ComponentFields& f) {
        // A file can describe one outline, stored as path 0; the copier below takes every path.
        if (f.Has("points")) c.SetPath(0, PointsOf(f, "points"));
        f.Get("offset", c.offset);
      },
      [](const platform::engine::PolygonCollider2D& from, platform::engine::PolygonCollider2D& to) {
        to.paths = from.paths;
        to.offset = from.offset;
      });
  SceneFile::RegisterComponent<platform::engine::TrailRenderer>("TrailRenderer");
  RegisterComponentFields<platform::engine::SkinnedMeshRenderer>(
      "SkinnedMeshRenderer",
      [](platform::engine::SkinnedMeshRenderer& r, const ComponentFields& f) {
        // Seeded with the present bounds, so a file that gives only "size" keeps the centre. The
        // bounds are then rebuilt from both values together.
        platform::engine::Vector3 center = r.localBounds.center;
        platform::engine::Vector3 size = r.localBounds.size();
        f.Get("center", center);
        f.Get("size", size);
        r.localBounds = platform::engine::Bounds::FromCenterSize(center, size);
      },
      [](const platform::engine::SkinnedMeshRenderer& from, platform::engine::SkinnedMeshRenderer& to) {
        to.localBounds = from.localBounds;
      });
}

void RegisterWidgets() {
  RegisterComponentFields<CommonButton>(
      "CommonButton", [](CommonButton& b, const ComponentFields& f) { f.Get("longPressThresholdTime", b.longPressThresholdTime); },
      [](const CommonButton& from, CommonButton& to) { to.longPressThresholdTime = from.longPressThresholdTime; });
  // Types registered this way have no reader or copier here, so they take no fields from files.
  SceneFile::RegisterComponent<UICommonButtonBinder>("UICommonButtonBinder");
  SceneFile::RegisterComponent<Polygon2D4Raycast>("Polygon2D4Raycast");
  SceneFile::RegisterComponent<Polygon2DImage>("Polygon2DImage");
  SceneFile::RegisterComponent<UIHeroDrag>("UIHeroDrag");
  // Plain values are assigned directly in the copiers, but object references go through
  // CopyRemap::Of. A new reference field needs the same treatment.
  RegisterComponentFields<UIStyledClickRichText>(
      "UIStyledClickRichText",
      [](UIStyledClickRichText& c, const ComponentFields& f) { f.Ref("text", c, &UIStyledClickRichText::text); },
      [](const UIStyledClickRichText& from, UIStyledClickRichText& to) { to.text = CopyRemap::Of(from.text.Get()); });
  RegisterComponentFields<UIBlinkAnimation>(
      "UIBlinkAnimation",
      [](UIBlinkAnimation& a, const ComponentFields& f) {
        f.Get("autoPauseAnim", a.autoPauseAnim);
        f.Get("duration", a.duration);
        f.Get("minAlpha", a.minAlpha);
        f.Get("maxAlpha", a.maxAlpha);
        f.Get("loop", a.loop);
        f.Get("defaultBlink", a.defaultBlink);
      },
      [](const UIBlinkAnimation& from, UIBlinkAnimation& to) {
        to.autoPauseAnim = from.autoPauseAnim;
        to.duration = from.duration;
        // The reader has no key for the curve, so a file cannot set it; only this copy carries it
        // over. The same holds for the rotate and number animations.
        to.curve = from.curve;
        to.minAlpha = from.minAlpha;
        to.maxAlpha = from.maxAlpha;
        to.loop = from.loop;
        to.defaultBlink = from.defaultBlink;
      });
  // Has no curve, so the reader and the copier cover the same six fields.
  RegisterComponentFields<UIPunchAnimation>(
      "UIPunchAnimation",
      [](UIPunchAnimation& a, const ComponentFields& f) {
        f.Get("autoPauseAnim", a.autoPauseAnim);
        f.Get("duration", a.duration);
        f.Get("punchScale", a.punchScale);
        f.Get("vibrato", a.vibrato);
        f.Get("elasticity", a.elasticity);
        f.Get("loop", a.loop);
      },
      [](const UIPunchAnimation& from, UIPunchAnimation& to) {
        to.autoPauseAnim = from.autoPauseAnim;
        to.duration = from.duration;
        to.punchScale = from.punchScale;
        to.vibrato = from.vibrato;
        to.elasticity = from.elasticity;
        to.loop = from.loop;
      });
  RegisterComponentFields<UIRotateAnimation>(
      "UIRotateAnimation",
      [](UIRotateAnimation& a, const ComponentFields& f) {
        f.Get("autoPauseAnim", a.autoPauseAnim);
        f.Get("duration", a.duration);
        f.Get("rotation", a.rotation);
        f.Get("loop", a.loop);
        f.Get("defaultRotate", a.defaultRotate);
      },
      [](const UIRotateAnimation& from, UIRotateAnimation& to) {
        to.autoPauseAnim = from.autoPauseAnim;
        to.duration = from.duration;
        to.rotation = from.rotation;
        to.curve = from.curve;
        to.loop = from.loop;
        to.defaultRotate = from.defaultRotate;
      });
  // The start and end numbers are not authored here; they come with Play. This animation has
  // autoEndAnim where the others have autoPauseAnim.
  RegisterComponentFields<UINumberScrollAnimation>(
      "UINumberScrollAnimation",
      [](UINumberScrollAnimation& a, const ComponentFields& f) {
        f.Get("autoEndAnim", a.autoEndAnim);
        f.Get("duration", a.duration);
        f.Get("precision", a.precision);
        f.Get("delta", a.delta);
      },
      [](const UINumberScrollAnimation& from, UINumberScrollAnimation& to) {
        to.autoEndAnim = from.autoEndAnim;
        to.duration = from.duration;
        to.curve = from.curve;
        to.precision = from.precision;
        to.delta = from.delta;
      });
}

}  // namespace

// Registers the engine parts, the plain widgets and then the types that need fields or references
// of their own.
void RegisterClientWidgetComponents() {
  RegisterEngineParts();
  RegisterWidgets();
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
        to.templateList.clear();
        // An empty slot is appended like any other, so the copy's template indexes match those of
        // the source.
        for (const auto& held : from.templateList) to.templateList.emplace_back(CopyRemap::Of(held.Get()));
        to.speed = from.speed;
        to.space = from.space;
        to.cacheSize = from.cacheSize;
      });
  RegisterComponentFields<WritingTexts>(
      "WritingTexts", [](WritingTexts& w, const ComponentFields& f) { f.Ref("m_Text", w, &WritingTexts::m_Text); },
      [](const WritingTexts& from, WritingTexts& to) { to.m_Text = CopyRemap::Of(from.m_Text.Get()); });
  RegisterComponentFields<AttrPolygon>(
      "AttrPolygon",
      [](AttrPolygon& p, const ComponentFields& f) {
        f.Get("fill", p.fill);
        f.Get("thickness", p.thickness);
        f.Get("sides", p.sides);
        f.Get("rotation", p.rotation);
        // The colour is reached through an accessor pair, so it is read into a local that starts
        // at the current colour and is then set back.
        platform::engine::Color colour = p.color();
        f.Get("color", colour);
        p.SetColor(colour);
      },
      [](const AttrPolygon& from, AttrPolygon& to) {
        to.fill = from.fill;
        to.thickness = from.thickness;
        to.sides = from.sides;
        to.rotation = from.rotation;
        // Corner distances have no file key; they reach another polygon only through this copy.
        to.VerticesDistances = from.VerticesDistances;
        to.SetColor(from.color());
      });
  // Only the image reference is authored and copied. Loaded frames are not carried over, so a copy
  // needs its own Load.
  RegisterComponentFields<ApngPlayer>(
      "ApngPlayer", [](ApngPlayer& p, const ComponentFields& f) { f.Ref("m_Texture", p, &ApngPlayer::m_Texture); },
      [](const ApngPlayer& from, ApngPlayer& to) { to.m_Texture = CopyRemap::Of(from.m_Texture.Get()); });
}

}  // namespace ui
