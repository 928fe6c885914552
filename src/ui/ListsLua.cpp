// The scripts' lists: the list and grid views, the centred selector, the
// scroll views of this folder, the table view and its script controller,
// and the list item; callbacks into the scripts log their failures.
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/gui/GuiLua.h"
#include "platform/lua/LuaEnv.h"
#include "ui/ListView.h"
#include "ui/ListViewItem.h"
#include "ui/ListsRegistration.h"
#include "ui/LuaTableViewController.h"
#include "ui/ScrollExtensions.h"
#include "ui/TableView.h"
#include "ui/UICenterSelectedList.h"

namespace ui {

using platform::engine::Component;
using platform::lua::LuaFunction;
using platform::lua::LuaTable;

namespace {

// Turns a script function into the argument-less callback that the events and tables take. An
// empty function becomes a null std::function rather than a wrapper around nothing, so the
// receiving side can still tell that there is no callback. The wrapper holds its own copy of the
// function, because it may be called long after the binding that received it has returned. The
// call's result goes to LogScriptFailure instead of being dropped.
std::function<void()> Parameterless(const LuaFunction& function) {
  if (!function) return nullptr;
  return [function] { LogScriptFailure(function.Call()); };
}

// ListViewBase carries the shared methods, and ListView and GridView name it as their base, so a
// method bound once there serves both. A method that just one of the two has belongs in that
// class's own block, as the paging methods do for ListView.
void BindListViews(platform::lua::LuaEnv& env) {
  // The two strings of Init have the same type, so swapping them would still compile: their order
  // has to stay that of ListViewBase::Init. Indices and counts go through exactly as the script
  // gives them; no 1 is added or taken off at this level.
  env.Class<ListViewBase>("ui.ListViewBase")
      .Base<Component>()
      .Method("Init", [](ListViewBase& v, LuaTable t, LuaTable c, const std::string& fill,
                         const std::string& click) { v.Init(t, c, fill, click); })
      .Method("UnInit", [](ListViewBase& v) { v.UnInit(); })
      .Method("SetNum", [](ListViewBase& v, int n, bool reload) { v.SetNum(n, reload); })
      .Method("GetNum", [](const ListViewBase& v) { return v.GetNum(); })
      .Method("ScrollTo", [](ListViewBase& v, int i, float t) { v.ScrollTo(i, t); })
      .Method("ScrollToTop", [](ListViewBase& v, float t) { v.ScrollToTop(t); })
      .Method("ScrollToBottom", [](ListViewBase& v, float t) { v.ScrollToBottom(t); })
      .Method("SetPosition", [](ListViewBase& v, float p) { v.SetPosition(p); })
      .Method("RefreshItemAtLuaIndex", [](ListViewBase& v, int i) { v.RefreshItemAtLuaIndex(i); })
      .Method("GetItemObject",
              [](ListViewBase& v, int i) -> platform::engine::Transform* {
                // Scripts are handed the transform, not the object. An index without an object
                // gives null, and the check keeps transform() from being called on it.
                auto* o = v.GetItemObject(i);
                return o ? &o->transform() : nullptr;
              })
      .Method("SetScrollEnable", [](ListViewBase& v, bool e) { v.SetScrollEnable(e); })
      .Method("AttackScrollBar", [](ListViewBase& v, platform::gui::Scrollbar* s) { v.AttackScrollBar(s); })
      .Method("GetStartIndex", [](ListViewBase& v) { return v.GetStartIndex(); })
      .Method("GetMaxShowItemNum", [](ListViewBase& v) { return v.GetMaxShowItemNum(); })
      .Method("GetCurrentShowItemNum", [](ListViewBase& v) { return v.GetCurrentShowItemNum(); })
      .Method("ItemsMade", [](const ListViewBase& v) { return v.itemsMade(); })
      .Method("ActiveItemCount", [](const ListViewBase& v) { return v.activeItemCount(); });
  // The alignment crosses as the enum's underlying number in both directions, so reordering
  // ListView::Alignment would silently change what existing scripts set, while the scene files,
  // which use names, would need their name list reordered too. IsArc and ArcHeight are bound as
  // member pointers: scripts read and write the fields directly, with no setter in between.
  env.Class<ListView>("ui.ListView")
      .Base<ListViewBase>()
      .Method("HasPrevPage", [](ListView& v) { return v.HasPrevPage(); })
      .Method("HasNextPage", [](ListView& v) { return v.HasNextPage(); })
      .Method("SetPrevPage", [](ListView& v) { v.SetPrevPage(); })
      .Method("SetNextPage", [](ListView& v) { v.SetNextPage(); })
      .Method("GotoPage", [](ListView& v, int k) { v.GotoPage(k); })
      .Property("alignment", [](const ListView& v) { return static_cast<int>(v.alignment); },
                [](ListView& v, int a) { v.alignment = static_cast<ListView::Alignment>(a); })
      .Property("IsArc", &ListView::IsArc)
      .Property("ArcHeight", &ListView::ArcHeight);
  env.Class<GridView>("ui.GridView").Base<ListViewBase>().Method("SetHideMode", [](GridView& g, int m) {
    g.SetHideMode(m);
  });
  // Unlike the plain fields above, luaItemView is written through SetLuaItemView, so whatever that
  // setter does also happens when a script assigns the property.
  env.Class<ListViewItem>("ui.ListViewItem")
      .Base<Component>()
      .Property("luaItemView", [](const ListViewItem& i) { return i.luaItemView(); },
                [](ListViewItem& i, LuaTable t) { i.SetLuaItemView(t); });
  // These are component names, spelled as in RegisterListComponents and without the prefix of the
  // bound class names above. The two spellings of one type have to be kept in step when it is
  // renamed. ListViewBase gets a bound class but no component name.
  platform::gui::RegisterScriptComponent<ListView>("ListView");
  platform::gui::RegisterScriptComponent<GridView>("GridView");
  platform::gui::RegisterScriptComponent<ListViewItem>("ListViewItem");
}

void BindCentredList(platform::lua::LuaEnv& env) {
  using L = UICenterSelectedList;
  // Init takes four strings in a row after the count and the two tables. Nothing but their
  // position tells them apart, so the lambda's parameters and the forwarded arguments must keep
  // the same order as UICenterSelectedList::Init. InitBase takes the count alone.
  env.Class<L>("ui.UICenterSelectedList")
      .Base<Component>()
      .Method("Init", [](L& l, int n, LuaTable t, LuaTable c, const std::string& a, const std::string& b,
                         const std::string& d, const std::string& e) { l.Init(n, t, c, a, b, d, e); })
      .Method("InitBase", [](L& l, int n) { l.InitBase(n); })
      .Method("UnInit", [](L& l) { l.UnInit(); })
      .Method("GetTargetIndex", [](const L& l) { return l.GetTargetIndex(); })
      .Method("ScrollToItem", [](L& l, int i, bool now) { l.ScrollToItem(i, now); })
      .Method("ScrollToFirstItem", [](L& l, bool now) { l.ScrollToFirstItem(now); })
      .Method("ScrollToLastItem", [](L& l, bool now) { l.ScrollToLastItem(now); })
      .Method("Refresh", [](L& l) { l.Refresh(); })
      .Method("InitOneItem", [](L& l, int i) { l.InitOneItem(i); })
      .Method("ComputeScrollTarget", [](L& l, int i) { l.ComputeScrollTarget(i); });
  platform::gui::RegisterScriptComponent<L>("UICenterSelectedList");
}

void BindScrollViews(platform::lua::LuaEnv& env) {
  // The drag events are reached through accessors and get a new wrapper for each added function.
  // No matching remove is bound, so a script that adds the same function twice has added two
  // listeners and cannot take one back through this class.
  env.Class<MagneticScrollRectChild>("ui.MagneticScrollRectChild")
      .Base<platform::gui::ScrollRect>()
      .Property("dragAble", &MagneticScrollRectChild::dragAble)
      .Property("scrollAble", &MagneticScrollRectChild::scrollAble)
      .Method("AddBeginDragListener",
              [](MagneticScrollRectChild& s, LuaFunction f) { s.onBeginDragEvent().AddListener(Parameterless(f)); })
      .Method("AddEndDragListener",
              [](MagneticScrollRectChild& s, LuaFunction f) { s.onEndDragEvent().AddListener(Parameterless(f)); });
  // The drag switches and drag listeners come from the bound base, so just the late-update switch
  // is added here.
  env.Class<ScrollRectEx>("ui.ScrollRectEx")
      .Base<MagneticScrollRectChild>()
      .Method("SetIsLateUpdate", [](ScrollRectEx& s, bool v) { s.SetIsLateUpdate(v); });
  // This class derives from the platform's ScrollRect and not from MagneticScrollRectChild, which
  // is why dragAble and scrollAble are bound a second time. The drag listeners of the other two
  // classes are not bound for it. Its layout event is a public member, used without an accessor.
  env.Class<ScrollRectWithEvent>("ui.ScrollRectWithEvent")
      .Base<platform::gui::ScrollRect>()
      .Property("dragAble", &ScrollRectWithEvent::dragAble)
      .Property("scrollAble", &ScrollRectWithEvent::scrollAble)
      .Method("LayoutComplete", [](ScrollRectWithEvent& s) { s.LayoutComplete(); })
      .Method("AddLayoutCompleteListener",
              [](ScrollRectWithEvent& s, LuaFunction f) { s.onLayoutComplete.AddListener(Parameterless(f)); });
  platform::gui::RegisterScriptComponent<MagneticScrollRectChild>("MagneticScrollRectChild");
  platform::gui::RegisterScriptComponent<ScrollRectEx>("ScrollRectEx");
  platform::gui::RegisterScriptComponent<ScrollRectWithEvent>("ScrollRectWithEvent");
}

// Scripts can reach a table on two levels. TableView is the view itself and takes rows counted
// from 0, while LuaTableViewController takes the script's indices counted from 1 and converts
// them: Scroll(3, t) on the controller asks the view for PositionForRow(2).
void BindTables(platform::lua::LuaEnv& env) {
  // SetPosition is bound three times, told apart by the number of arguments: the position, then a
  // time, then a function to run. The visible range is split over two methods, as a script gets
  // one number from each: a range of first 4 and count 3 gives 4 from GetVisibleRange and 3 from
  // GetVisibleCount.
  env.Class<TableView>("ui.TableView")
      .Base<Component>()
      .Method("ReloadData", [](TableView& t) { t.ReloadData(); })
      .Method("SetPosition", [](TableView& t, float p) { t.SetPosition(p); })
      .Method("SetPosition", [](TableView& t, float p, float time) { t.SetPosition(p, time); })
      .Method("SetPosition",
              [](TableView& t, float p, float time, LuaFunction f) { t.SetPosition(p, time, Parameterless(f)); })
      .Method("DampPosition",
              [](TableView& t, float p, float time, LuaFunction f) { t.DampPosition(p, time, Parameterless(f)); })
      .Method("PositionForRow", [](TableView& t, int row) { return t.PositionForRow(row); })
      .Method("GetPosition", [](const TableView& t) { return t.Position(); })
      .Method("GetContentSize", [](const TableView& t) { return t.ContentSize(); })
      .Method("GetVisibleRange", [](const TableView& t) { return t.VisibleRange().first; })
      .Method("GetVisibleCount", [](const TableView& t) { return t.VisibleRange().count; })
      .Method("SetScrollEnable", [](TableView& t, bool e) { t.SetScrollEnable(e); })
      .Method("IsScrollEnable", [](const TableView& t) { return t.IsScrollEnable(); })
      .Method("IsHorizontal", [](const TableView& t) { return t.IsHorizontal(); })
      .Method("IsVertical", [](const TableView& t) { return t.IsVertical(); })
      .Method("IsTouchBottom", [](const TableView& t) { return t.IsTouchBottom(); })
      .Method("CellsMade", [](const TableView& t) { return t.cellsMade(); })
      .Property("ScrollDisable", [](const TableView& t) { return t.ScrollDisable(); },
                [](TableView& t, bool v) { t.SetScrollDisable(v); });
  using C = LuaTableViewController;
  // Listeners are given here by name and looked up in the script's table by the controller,
  // whereas Scroll takes the function itself. Init numbers the templates by their place in the
  // list, so AddCellTemplate has to come before Init, and the order of the calls decides the cell
  // types. A null transform still takes a place, which keeps the numbers of later templates.
  // ClearCellTemplates empties the list without destroying the objects, which UnInit does destroy.
  env.Class<C>("ui.LuaTableViewController")
      .Base<Component>()
      .Method("Init", [](C& c, LuaTable t, LuaTable k, const std::string& fill, const std::string& click,
                         const std::string& type) { c.Init(t, k, fill, click, type); })
      .Method("UnInit", [](C& c) { c.UnInit(); })
      .Method("ReloadData", [](C& c) { c.ReloadData(); })
      .Method("SetNum", [](C& c, int n, bool reload) { c.SetNum(n, reload); })
      .Method("SetScrollEnable", [](C& c, bool e) { c.SetScrollEnable(e); })
      .Method("IsScrollEnable", [](const C& c) { return c.IsScrollEnable(); })
      .Method("RegBlankClickEvent", [](C& c, const std::string& n) { c.RegBlankClickEvent(n); })
      .Method("AddBeginDragListener", [](C& c, const std::string& n) { c.AddBeginDragListener(n); })
      .Method("RemoveBeginDragListener", [](C& c, const std::string& n) { c.RemoveBeginDragListener(n); })
      .Method("AddEndDragListener", [](C& c, const std::string& n) { c.AddEndDragListener(n); })
      .Method("RemoveEndDragListener", [](C& c, const std::string& n) { c.RemoveEndDragListener(n); })
      .Method("AddAnimToPosEndListener", [](C& c, const std::string& n) { c.AddAnimToPosEndListener(n); })
      .Method("RemoveAnimToPosEndListener", [](C& c, const std::string& n) { c.RemoveAnimToPosEndListener(n); })
      .Method("GetClosestCellRow", [](C& c) { return c.GetClosestCellRow(); })
      .Method("Scroll", [](C& c, int i, float t) { c.Scroll(i, t, nullptr); })
      .Method("Scroll", [](C& c, int i, float t, LuaFunction f) { c.Scroll(i, t, Parameterless(f)); })
      .Method("ScrollToTop", [](C& c, float t) { c.ScrollToTop(t); })
      .Method("ScrollToBottom", [](C& c, float t) { c.ScrollToBottom(t); })
      .Method("IsTouchBottom", [](const C& c) { return c.IsTouchBottom(); })
      .Method("GetCellByIndex", [](const C& c, int i) { return c.GetCellByIndex(i); })
      // Into the script's own list, returned: the binding makes no tables.
      .Method("GetVisibleCellList",
              [](const C& c, LuaTable out) {
                // Lua lists start at 1, so the first visible cell goes to slot 1 whatever its row
                // is.
                int k = 1;
                // With three visible cells, slots 1 to 3 are written and no other slot is touched.
                // The cast marks the result of Set as dropped on purpose.
                for (auto* t : c.GetVisibleCellList()) (void)out.Set(k++, t);
                // The script gets back the very table it passed in, so it can keep one list and
                // use the call as an expression.
                return out;
              })
      .Method("PrefabforCellReuseIdentifier", [](const C& c, const std::string& id) {
        // An identifier without a template gives null, as does a controller without a view; the
        // transform is taken just from an object that was found.
        auto* o = c.PrefabforCellReuseIdentifier(id);
        return o ? &o->transform() : nullptr;
      })
      .Method("GetCellNum", [](const C& c) { return c.m_cellNum; })
      .Method("IsHorizontal", [](const C& c) { return c.IsHorizontal(); })
      .Method("IsVertical", [](const C& c) { return c.IsVertical(); })
      .Method("AttackScrollBar", [](C& c, platform::gui::Scrollbar* s) { c.AttackScrollBar(s); })
      .Method("GetCellTemplateCount", [](const C& c) { return static_cast<int>(c.m_cellTemplateList.size()); })
      .Method("AddCellTemplate",
              [](C& c, platform::engine::Transform* t) { c.m_cellTemplateList.push_back(t ? t->gameObject() : nullptr); })
      .Method("ClearCellTemplates", [](C& c) { c.m_cellTemplateList.clear(); });
  platform::gui::RegisterScriptComponent<TableView>("TableView");
  platform::gui::RegisterScriptComponent<C>("LuaTableViewController");
}

}  // namespace

// Within each group a base class is bound before the classes that name it. No group uses a base
// from another group, so a new group can be added at any place in this list.
void RegisterListLua(platform::lua::LuaEnv& env) {
  BindListViews(env);
  BindCentredList(env);
  BindScrollViews(env);
  BindTables(env);
}

}  // namespace ui
