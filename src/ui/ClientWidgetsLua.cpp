// The scripts' view of the notice band and its items, the typewriter, the
// attribute polygon and the APNG player (`ui.RollNotice`, `ui.RollItem`,
// `ui.WritingTexts`, `ui.AttrPolygon`, `ui.ApngPlayer`). Script callbacks log
// their failures; a load the player refuses raises a Lua error.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/text/Log.h"
#include "platform/engine/GameObjectHandle.h"
#include "platform/gui/GuiLua.h"
#include "platform/lua/LuaEnv.h"
#include "ui/ApngPlayer.h"
#include "ui/AttrPolygon.h"
#include "ui/CommonButton.h"
#include "ui/UIAnimations.h"
#include "ui/UtilsExtend.h"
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
  // The state of an item is exposed through getters alone, so a script can read its progress but
  // changes it only through methods such as Prepare, Move and Reset.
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
                  // Builds a new list on each read, so editing the returned table does not alter
                  // the notice; the script has to assign the table back. Empty references are
                  // skipped: if the notice holds A, a destroyed object and C, the script gets A
                  // and C, and positions no longer match those in templateList.
                  std::vector<GameObjectHandle> list;
                  for (const auto& ref : n.templateList)
                    if (GameObject* object = ref.Get()) list.push_back(GameObjectHandle{object});
                  return list;
                },
                [](RollNotice& n, std::vector<GameObjectHandle> list) {
                  // Assignment replaces the whole list, keeping the order of the script's table.
                  // The notice stores its own ObjectRefs, built from the objects' addresses, and
                  // not the script's handles.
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
        // Checked here so that a script passing no item gets an error naming the call, and
        // RecycleItem is not entered with a null pointer.
        if (!item) throw std::runtime_error("RecycleItem: the item is missing");
        n.RecycleItem(item);
      });
  // Registered under the bare type names, without the "ui." prefix that the script classes carry.
  platform::gui::RegisterScriptComponent<RollItem>("RollItem");
  platform::gui::RegisterScriptComponent<RollNotice>("RollNotice");
}

void BindWriting(platform::lua::LuaEnv& env) {
  env.Class<WritingTexts>("ui.WritingTexts")
      .Base<Component>()
      .Method("Begin",
              [](WritingTexts& w, const std::string& message, float time, LuaFunction done) {
                // Stays empty when the script gives no function, so that Begin receives an empty
                // std::function and not a wrapper that would call nothing.
                std::function<void()> call;
                if (done) {
                  // The function is captured by value because the call may come long after this
                  // binding has returned. A Lua error comes back as a result and is logged here,
                  // so it does not travel into the typewriter.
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
  // The three DrawPolygon forms differ in their number of arguments, one to three, which is what
  // tells them apart. VerticesDistances is returned as a copy: after changing one entry of the
  // table, a script must assign the whole table back for the polygon to see it.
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
  // frameCount is 0 as long as the player has no handle, so scripts can read it before a load.
  // frameId is a getter only; the scripts cannot seek through it.
  env.Class<ApngPlayer>("ui.ApngPlayer")
      .Base<Component>()
      .Property("frameCount", [](const ApngPlayer& p) { return p.handle() ? static_cast<int>(p.handle()->frames().size()) : 0; })
      .Property("frameId", [](const ApngPlayer& p) { return static_cast<int>(p.frameId()); })
      .Property("m_Texture", [](const ApngPlayer& p) { return p.m_Texture.Get(); },
                [](ApngPlayer& p, platform::gui::RawImage* image) { p.m_Texture = image; })
      // A string that opens with the PNG signature is the file's bytes; any other a path.
      .Method("Load", [](ApngPlayer& p, const std::string& pathOrBytes) {
        // One Lua string type serves for both text and binary data, so the content decides which
        // Load is meant. The cast only views the characters as bytes; nothing is copied.
        const auto* data = reinterpret_cast<const std::uint8_t*>(pathOrBytes.data());
        // The length comes from the string and not from a terminator, since image data contains
        // zero bytes. The span borrows from pathOrBytes and is valid only during this call.
        const std::span<const std::uint8_t> bytes(data, pathOrBytes.size());
        // The PNG signature begins with the byte 0x89, followed by "PNG", so an ordinary path such
        // as "anim/star.png" fails the test and goes to the path overload.
        if (platform::apng::ApngDecoder::HasSignature(bytes))
          p.Load(bytes);
        else
          p.Load(pathOrBytes);
      });
  platform::gui::RegisterScriptComponent<ApngPlayer>("ApngPlayer");
}

// Shared by the UI events and the model loader. Success is silent; a failure is logged under the
// name in `what`, for instance "UI event callback failed: ..." and the Lua message. It does not
// throw, so the code that fired the callback carries on.
void LogFailure(const char* what, const platform::lua::LuaResult<void>& result) {
  if (result.ok()) return;
  if (auto* log = fw::Log::Error()) log->Put("{0} callback failed: {1}", what, result.error().message);
}

// A widget's script event as the scripts hold it: it reaches the event only
// while the widget lives, and raises once it is gone.
template <class Event>
struct EventRef {
  // Asked again on every use, so the answer reflects whether the widget lives now and not whether
  // it lived when the script fetched the event.
  std::function<Event*()> resolve;
  // A default-made EventRef without a resolver and one whose widget is gone end in the same error.
  // The returned reference points into the widget, so use it at once and do not store it.
  Event& Get() const {
    Event* event = resolve ? resolve() : nullptr;
    if (!event) throw std::runtime_error("the widget of this event is gone");
    return *event;
  }
};
using PlainEventRef = EventRef<ScriptEvent<>>;
using ObjectEventRef = EventRef<ScriptEvent<GameObject*>>;

// Ties one event field of a widget to a reference that scripts may keep. Both arguments deduce W,
// so the field has to be declared in the widget's own class: an event inherited from a base would
// give a different class for W and fail to compile.
template <class W, class Event>
EventRef<Event> RefOf(W& widget, Event W::*member) {
  // Captured as an ObjectRef because a plain pointer would dangle if a script kept the event after
  // its widget was destroyed.
  platform::engine::ObjectRef<W> ref(&widget);
  return {[ref, member]() -> Event* {
    W* live = ref.Get();
    // The field's address is taken from the live widget on each call, never remembered.
    return live ? &(live->*member) : nullptr;
  }};
}

void BindEvents(platform::lua::LuaEnv& env) {
  // Add, Remove and RemoveAll all go through Get(), so each of them raises once the widget is
  // gone. A script that unsubscribes late, during its own cleanup for example, has to expect that
  // error.
  env.Class<PlainEventRef>("ui.ScriptEvent")
      .Method("Add", [](const PlainEventRef& e, LuaFunction f) {
        // The event stores a new lambda on every Add, and such wrappers cannot be compared with
        // each other. The function's identity is passed along as the key, so that Remove, given
        // the same Lua function, can name the listener it means.
        e.Get().Add([f] { LogFailure("UI event", f.Call()); }, f.identity());
      })
      .Method("Remove", [](const PlainEventRef& e, LuaFunction f) { e.Get().Remove(f.identity()); })
      .Method("RemoveAll", [](const PlainEventRef& e) { e.Get().RemoveAll(); });
  env.Class<ObjectEventRef>("ui.ScriptObjectEvent")
      .Method("Add", [](const ObjectEventRef& e, LuaFunction f) {
        // Works like the plain event, except that the object is wrapped in a GameObjectHandle, the
        // form in which scripts hold scene objects.
        e.Get().Add([f](GameObject* o) { LogFailure("UI event", f.Call(GameObjectHandle{o})); }, f.identity());
      })
      .Method("Remove", [](const ObjectEventRef& e, LuaFunction f) { e.Get().Remove(f.identity()); })
      .Method("RemoveAll", [](const ObjectEventRef& e) { e.Get().RemoveAll(); });
}

void BindClientWidgets(platform::lua::LuaEnv& env) {
  // Reading an event property builds a new EventRef each time, but the listeners sit in the
  // widget's own event. It therefore makes no difference whether a script keeps the reference or
  // reads the property again before Remove. The long press flag is only readable, while the
  // threshold can be written.
  env.Class<CommonButton>("ui.CommonButton")
      .Base<platform::gui::Selectable>()
      .Property("longPressThresholdTime", &CommonButton::longPressThresholdTime)
      .Property("isLongPressTriggered", [](const CommonButton& b) { return b.isLongPressTriggered; })
      .Property("onClick", [](CommonButton& b) { return RefOf(b, &CommonButton::onClick); })
      .Property("onLongPress", [](CommonButton& b) { return RefOf(b, &CommonButton::onLongPress); })
      .Property("onLongPressCancel", [](CommonButton& b) { return RefOf(b, &CommonButton::onLongPressCancel); })
      .Method("RemoveAllListeners", [](CommonButton& b) { b.RemoveAllListeners(); });
  // Unlike the punch, rotate and number animations below, the blink offers scripts no completion
  // event; they can only poll `playing`.
  env.Class<UIBlinkAnimation>("ui.UIBlinkAnimation")
      .Base<Component>()
      .Property("loop", &UIBlinkAnimation::loop)
      .Property("duration", &UIBlinkAnimation::duration)
      .Property("playing", [](const UIBlinkAnimation& a) { return a.playing; })
      .Method("Play", [](UIBlinkAnimation& a) { a.Play(); })
      .Method("Stop", [](UIBlinkAnimation& a) { a.Stop(); });
  env.Class<UIPunchAnimation>("ui.UIPunchAnimation")
      .Base<Component>()
      .Property("loop", &UIPunchAnimation::loop)
      .Property("playing", [](const UIPunchAnimation& a) { return a.playing; })
      .Property("OnAnimComplete", [](UIPunchAnimation& a) { return RefOf(a, &UIPunchAnimation::OnAnimComplete); })
      .Method("Play", [](UIPunchAnimation& a) { a.Play(); })
      .Method("Stop", [](UIPunchAnimation& a) { a.Stop(); });
  env.Class<UIRotateAnimation>("ui.UIRotateAnimation")
      .Base<Component>()
      .Property("loop", &UIRotateAnimation::loop)
      .Property("playing", [](const UIRotateAnimation& a) { return a.playing; })
      .Property("OnAnimComplete", [](UIRotateAnimation& a) { return RefOf(a, &UIRotateAnimation::OnAnimComplete); })
      .Method("Play", [](UIRotateAnimation& a) { a.Play(); })
      .Method("Stop", [](UIRotateAnimation& a) { a.Stop(); });
  // The range is given with every Play(from, to) and is not held as properties; only the duration
  // is set beforehand.
  env.Class<UINumberScrollAnimation>("ui.UINumberScrollAnimation")
      .Base<Component>()
      .Property("duration", &UINumberScrollAnimation::duration)
      .Property("playing", [](const UINumberScrollAnimation& a) { return a.playing; })
      .Property("OnAnimComplete",
                [](UINumberScrollAnimation& a) { return RefOf(a, &UINumberScrollAnimation::OnAnimComplete); })
      .Method("Play", [](UINumberScrollAnimation& a, float from, float to) { a.Play(from, to); })
      .Method("Stop", [](UINumberScrollAnimation& a) { a.Stop(); });
  // Scripts only listen here: the class binds four events and a readable `clickable`, with no
  // methods to start or end a drag.
  env.Class<UIHeroDrag>("ui.UIHeroDrag")
      .Base<Component>()
      .Property("clickable", [](const UIHeroDrag& h) { return h.clickable; })
      .Property("OnClick", [](UIHeroDrag& h) { return RefOf(h, &UIHeroDrag::OnClick); })
      .Property("OnStartDrag", [](UIHeroDrag& h) { return RefOf(h, &UIHeroDrag::OnStartDrag); })
      .Property("OnFinishDrag", [](UIHeroDrag& h) { return RefOf(h, &UIHeroDrag::OnFinishDrag); })
      .Property("OnRaycast", [](UIHeroDrag& h) { return RefOf(h, &UIHeroDrag::OnRaycast); });
  env.Class<Polygon2D4Raycast>("ui.Polygon2D4Raycast").Base<Component>().Method("Print", [](const Polygon2D4Raycast& p) {
    p.Print();
  });
  env.Class<Polygon2DImage>("ui.Polygon2DImage").Base<Component>().Method("Print", [](const Polygon2DImage& p) {
    p.Print();
  });
  // These eight names are the ones under which RegisterWidgets makes the same types known to scene
  // files.
  platform::gui::RegisterScriptComponent<CommonButton>("CommonButton");
  platform::gui::RegisterScriptComponent<UIBlinkAnimation>("UIBlinkAnimation");
  platform::gui::RegisterScriptComponent<UIPunchAnimation>("UIPunchAnimation");
  platform::gui::RegisterScriptComponent<UIRotateAnimation>("UIRotateAnimation");
  platform::gui::RegisterScriptComponent<UINumberScrollAnimation>("UINumberScrollAnimation");
  platform::gui::RegisterScriptComponent<UIHeroDrag>("UIHeroDrag");
  platform::gui::RegisterScriptComponent<Polygon2D4Raycast>("Polygon2D4Raycast");
  platform::gui::RegisterScriptComponent<Polygon2DImage>("Polygon2DImage");
}

// Gives null both for an argument the script left out and for a handle whose reference is empty.
// The callers pass that null on, so how a missing object is treated is decided in the UtilsExtend
// function concerned.
GameObject* ObjectOf(const std::optional<GameObjectHandle>& handle) { return handle ? handle->ref.Get() : nullptr; }

// The strict counterpart of ObjectOf: a missing argument raises an error, and the result is a
// reference. SetUIFull uses it, as it has no result through which a script could notice a missing
// object.
GameObject& UiRequired(const std::optional<GameObjectHandle>& handle) {
  if (!handle) throw std::runtime_error("the scene object is missing");
  return handle->Get();
}

// Overloads of one arity are told apart by name only in the script layer, so
// the scripts get the number forms of Equal2 and ApproximateEqual and the
// vector forms of Rotate; the others keep their count of arguments.
void BindUtils(platform::lua::LuaEnv& env) {
  using U = UtilsExtend;
  using platform::engine::Vector2;
  using platform::engine::Vector3;
  using platform::gui::RectTransform;
  using Handle = std::optional<GameObjectHandle>;
  // These are static calls without an instance, each forwarding to the UtilsExtend function of its
  // name. Pairs such as SetActiveExt are told apart by their number of arguments, and the shorter
  // form leaves the default to UtilsExtend. IsDestroyed answers true for a missing handle before
  // it looks at any object.
  env.Class<U>("ui.UtilsExtend")
      .Function("ResetLocalPosition", [](Handle g) { U::ResetLocalPosition(ObjectOf(g)); })
      .Function("ResetLocalRotation", [](Handle g) { U::ResetLocalRotation(ObjectOf(g)); })
      .Function("ResetLocalScale", [](Handle g) { U::ResetLocalScale(ObjectOf(g)); })
      .Function("ResetAll", [](Handle g) { U::ResetAll(ObjectOf(g)); })
      .Function("AddChild",
                [](Handle parent, Handle go) {
                  GameObject* child = U::AddChild(ObjectOf(parent), ObjectOf(go));
                  // A null child becomes an empty optional and not a handle around nothing, so the
                  // script can test the result itself.
                  return child ? std::optional<GameObjectHandle>(GameObjectHandle{child}) : std::nullopt;
                })
      .Function("SetLayerRecursively", [](platform::engine::Transform* t, int layer) { U::SetLayerRecursively(t, layer); })
      .Function("FindTransform",
                [](const std::string& name, platform::engine::Transform* t) { return U::FindTransform(name, t); })
      .Function("FindSubTransform",
                [](const std::string& name, platform::engine::Transform* t) { return U::FindSubTransform(name, t); })
      .Function("RemoveAllComponents", [](Handle g) { U::RemoveAllComponents(ObjectOf(g)); })
      .Function("IsDestroyed", [](Handle g) { return !g || U::IsDestroyed(ObjectOf(g)); })
      .Function("SetActiveExt", [](Handle g) { U::SetActiveExt(ObjectOf(g)); })
      .Function("SetActiveExt", [](Handle g, bool active) { U::SetActiveExt(ObjectOf(g), active); })
      .Function("SetActiveSuccess", [](Handle g) { return U::SetActiveSuccess(ObjectOf(g)); })
      .Function("SetActiveSuccess", [](Handle g, bool active) { return U::SetActiveSuccess(ObjectOf(g), active); })
      .Function("Equal2", [](float s, float x) { return U::Equal2(s, x); })
      .Function("Equal2", [](float s, float x, float accuracy) { return U::Equal2(s, x, accuracy); })
      .Function("ApproximateEqual", [](float x, float y, float accuracy) { return U::ApproximateEqual(x, y, accuracy); })
      .Function("Rotate", [](Vector3 p, float degree) { return U::Rotate(p, degree); })
      .Function("Rotate", [](float x, float y, float degree) { return U::Rotate(x, y, degree); })
      .Function("Rotate", [](float x, float y, float z, float degree) { return U::Rotate(x, y, z, degree); })
      .Function("SetUIFull", [](Handle g) { U::SetUIFull(&UiRequired(g)); })
      .Function("RectTransformResize", [](RectTransform* r, Vector2 size) { U::RectTransformResize(r, size); })
      .Function("IsPositionInScreen", [](Vector3 p) { return U::IsPositionInScreen(p); })
      .Function("SetSprite", [](platform::gui::Image* img, const std::string& path) { U::SetSprite(img, path); })
      .Function("OpenURL", [](const std::string& url) { U::OpenURL(url); })
      .Function("CreateDirectory", [](const std::string& path) { return U::CreateDirectory(path); })
      .Function("GetTicketCount", [] { return U::GetTicketCount(); })
      .Function("Format", [](const std::string& format, std::vector<std::string> args) { return U::Format(format, args); })
      .Function("IsCompilePlatformAndroid", [] { return U::IsCompilePlatformAndroid(); })
      .Function("LuaGCNative", [] { U::LuaGCNative(); })
      .Function("ClearTrailRenderer", [](Handle g) { U::ClearTrailRenderer(ObjectOf(g)); })
      .Function("CloseTrailRenderer", [](Handle g) { U::CloseTrailRenderer(ObjectOf(g)); })
      .Function("DebugWatchStart", [](const std::string& tag) { U::DebugWatchStart(tag); })
      .Function("DebugWatchStop", [](const std::string& tag) { U::DebugWatchStop(tag); })
      .Function("Load3DModelAsync",
                [](RectTransform* target, const std::string& path, LuaFunction done) {
                  UtilsExtend::ModelLoaded call;
                  // Without a script function `call` stays empty, and the load is started all the
                  // same.
                  if (done) {
                    // Captures the Lua function by value, since the model arrives after this
                    // binding has returned. A null model is passed on as an empty LuaValue instead
                    // of a handle, so the script is called back in both cases and can tell them
                    // apart by its argument.
                    call = [done](GameObject* model) {
                      LogFailure("Load3DModelAsync",
                                 model ? done.Call(GameObjectHandle{model}) : done.Call(platform::lua::LuaValue{}));
                    };
                  }
                  U::Load3DModelAsync(target, path, std::move(call));
                })
      .Function("SetGlobalBrightnessNormal", [](Handle g) { U::SetGlobalBrightnessNormal(ObjectOf(g)); })
      .Function("EnableLogoTextureInShader", [](Handle g, bool on) { U::EnableLogoTextureInShader(ObjectOf(g), on); });
}

}  // namespace

// The one entry point for all the bindings above. The event classes are bound first because the
// widget properties in BindClientWidgets return them.
void RegisterClientWidgetLua(platform::lua::LuaEnv& env) {
  BindEvents(env);
  BindClientWidgets(env);
  BindUtils(env);
  BindNotice(env);
  BindWriting(env);
  BindPolygon(env);
  BindApng(env);
}

}  // namespace ui
