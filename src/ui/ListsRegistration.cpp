/*
 * Ties the list widgets' names in scene files to their C++ types and says how their settings are
 * read and how they are carried over to a copy. Most registrations pair a reader, which fills
 * fields from the scene file, with a copier for duplicated objects; others give a reader or just
 * the name. References to other objects are not available as plain values: readers ask for them by
 * path and receive them through a callback, and copiers pass them through CopyRemap.
 * RegisterListComponents has to run before a scene that uses these names is loaded.
 */
#include "ui/ListsRegistration.h"

#include <string>

#include "platform/engine/ComponentFields.h"
#include "platform/engine/SceneFile.h"
#include "platform/gui/RectTransform.h"
#include "ui/ListView.h"
#include "ui/ListViewItem.h"
#include "ui/ListsBinders.h"
#include "ui/LuaTableViewController.h"
#include "ui/ScrollExtensions.h"
#include "ui/TableView.h"
#include "ui/UICenterSelectedList.h"

namespace ui {

namespace {

using platform::engine::ComponentFields;
using platform::engine::GameObject;
using platform::engine::ObjectRef;
using platform::engine::RegisterComponentFields;
using platform::engine::SceneFile;

// An object of the file's tree by its path below the root.
template <class C>
void ObjectField(const ComponentFields& f, const char* key, C& component, ObjectRef<GameObject> C::*member) {
  // A missing key leaves the member as it is, so a template may also be set by other means.
  if (!f.Has(key)) return;
  // The type is checked before the value is read as a string, so the refusal names the key at
  // fault.
  if (!f.Raw(key).is_string()) f.Refuse(key, "not a path");
  // The callback holds a reference that can be asked whether the component still exists, not its
  // address, since the component may be gone when the path is resolved.
  ObjectRef<C> holder(&component);
  SceneFile::ResolveLater(f.object(), f.Raw(key).template get<std::string>(), [holder, member](GameObject* target) {
    if (C* c = holder.Get()) c->*member = target;
  });
}

// Reads the settings that list and grid views share. Both readers call it before their own fields,
// so a new shared setting goes here and into CopyListBase.
void ReadListBase(ListViewBase& v, const ComponentFields& f) {
  ObjectField<ListViewBase>(f, "itemTemplate", v, &ListViewBase::itemTemplate);
  // The names come without values, so their order has to follow the order of the enum. The same
  // holds for the other name lists below.
  f.Enum("layout", v.layout, {"Vertical", "Horizontal"});
  f.Get("spacing", v.spacing);
  f.Get("needMask", v.needMask);
}

// The template is an object reference and goes through CopyRemap, while the rest are plain values
// that can be assigned.
void CopyListBase(const ListViewBase& from, ListViewBase& to) {
  to.itemTemplate = platform::engine::CopyRemap::Of(from.itemTemplate);
  to.layout = from.layout;
  to.spacing = from.spacing;
  to.needMask = from.needMask;
}

}  // namespace

void RegisterListComponents() {
  // A setting appears twice, once in the reader and once in the copier. One added to the reader
  // alone would load from the scene but stay at its default in a duplicated view.
  RegisterComponentFields<ListView>(
      "ListView",
      [](ListView& v, const ComponentFields& f) {
        ReadListBase(v, f);
        f.Enum("alignment", v.alignment, {"Left", "Mid", "Right", "Top", "Bottom"});
        f.Get("IsArc", v.IsArc);
        f.Get("ArcHeight", v.ArcHeight);
      },
      [](const ListView& from, ListView& to) {
        CopyListBase(from, to);
        to.alignment = from.alignment;
        to.IsArc = from.IsArc;
        to.ArcHeight = from.ArcHeight;
      });
  RegisterComponentFields<GridView>(
      "GridView",
      [](GridView& v, const ComponentFields& f) {
        ReadListBase(v, f);
        f.Get("padding", v.padding);
      },
      [](const GridView& from, GridView& to) {
        CopyListBase(from, to);
        to.padding = from.padding;
      });
  // Registered by name alone: the item has no settings to read here, as its script view is set at
  // run time.
  SceneFile::RegisterComponent<ListViewItem>("ListViewItem");
  RegisterComponentFields<UICenterSelectedList>(
      "UICenterSelectedList",
      [](UICenterSelectedList& l, const ComponentFields& f) {
        ObjectField<UICenterSelectedList>(f, "itemTemplate", l, &UICenterSelectedList::itemTemplate);
        f.Get("m_itemSpace", l.m_itemSpace);
        f.Enum("m_layout", l.m_layout, {"Vertical", "Horizontal"});
      },
      [](const UICenterSelectedList& from, UICenterSelectedList& to) {
        to.itemTemplate = platform::engine::CopyRemap::Of(from.itemTemplate);
        to.m_itemSpace = from.m_itemSpace;
        to.m_layout = from.m_layout;
      });
  // Shared by MagneticScrollRectChild and ScrollRectEx, which derives from it.
  auto readScroll = [](MagneticScrollRectChild& s, const ComponentFields& f) {
    f.Get("horizontal", s.horizontal);
    f.Get("vertical", s.vertical);
    f.Get("dragAble", s.dragAble);
    f.Get("scrollAble", s.scrollAble);
  };
  RegisterComponentFields<MagneticScrollRectChild>(
      "MagneticScrollRectChild", readScroll, [](const MagneticScrollRectChild& from, MagneticScrollRectChild& to) {
        to.horizontal = from.horizontal;
        to.vertical = from.vertical;
        to.dragAble = from.dragAble;
        to.scrollAble = from.scrollAble;
        // The content reference is copied although the reader does not read it, because a
        // duplicated scroll view needs its own content set.
        to.content = platform::engine::CopyRemap::Of(from.content.Get());
      });
  // The registration wants a reader for the exact type, so this wrapper takes a ScrollRectEx and
  // passes it on as its base. It captures readScroll by value, as the registered reader outlives
  // this function's locals.
  RegisterComponentFields<ScrollRectEx>("ScrollRectEx", [readScroll](ScrollRectEx& s, const ComponentFields& f) {
    readScroll(s, f);
  });
  // ScrollRectWithEvent does not derive from MagneticScrollRectChild, so readScroll cannot take it
  // and the four fields are read again.
  RegisterComponentFields<ScrollRectWithEvent>("ScrollRectWithEvent",
                                               [](ScrollRectWithEvent& s, const ComponentFields& f) {
                                                 f.Get("horizontal", s.horizontal);
                                                 f.Get("vertical", s.vertical);
                                                 f.Get("dragAble", s.dragAble);
                                                 f.Get("scrollAble", s.scrollAble);
                                               });
  SceneFile::RegisterComponent<ScrollViewRectTouchEvent>("ScrollViewRectTouchEvent");
  // Read once the view has made its parts: the settings that act at run
  // time (snapping, scroll speeds and switches).
  RegisterComponentFields<TableView>("TableView", [](TableView& t, const ComponentFields& f) {
    f.Get("snap", t.snap);
    f.Get("snapTime", t.snapTime);
    f.Get("snapVelocityThreshold", t.snapVelocityThreshold);
    f.Get("scrollingSpeed", t.scrollingSpeed);
    f.Get("scrollToHighlighted", t.scrollToHighlighted);
    f.Get("alwaysScrollEnable", t.alwaysScrollEnable);
    // The field is written directly here, while scripts go through SetScrollDisable.
    f.Get("scrollDisable", t.scrollDisable);
  }, [](const TableView& from, TableView& to) {
    to.snap = from.snap;
    to.snapTime = from.snapTime;
    to.snapVelocityThreshold = from.snapVelocityThreshold;
    to.scrollingSpeed = from.scrollingSpeed;
    to.scrollToHighlighted = from.scrollToHighlighted;
    to.alwaysScrollEnable = from.alwaysScrollEnable;
    to.scrollDisable = from.scrollDisable;
  });
  RegisterComponentFields<LuaTableViewController>(
      "LuaTableViewController", [](LuaTableViewController& c, const ComponentFields& f) {
        // Without the key the list stays untouched, and templates can still come from the script
        // through AddCellTemplate.
        if (!f.Has("m_cellTemplateList")) return;
        const auto& list = f.Raw("m_cellTemplateList");
        if (!list.is_array()) f.Refuse("m_cellTemplateList", "not a list of paths");
        // The list gets its full length first, with empty entries, so that each path can fill its
        // own place whenever it is resolved. The place matters: Init registers entry 0 as cell
        // type 1, entry 1 as type 2 and so on.
        c.m_cellTemplateList.assign(list.size(), {});
        ObjectRef<LuaTableViewController> holder(&c);
        for (std::size_t i = 0; i < list.size(); ++i) {
          if (!list[i].is_string()) f.Refuse("m_cellTemplateList", "not a list of paths");
          // The list may have been cleared or shortened before the path is resolved, by UnInit or
          // by a script, so the index is checked again inside the callback.
          SceneFile::ResolveLater(f.object(), list[i].get<std::string>(), [holder, i](GameObject* target) {
            if (auto* controller = holder.Get(); controller && i < controller->m_cellTemplateList.size())
              controller->m_cellTemplateList[i] = target;
          });
        }
      },
      [](const LuaTableViewController& from, LuaTableViewController& to) {
        // Entries are copied one for one, empty ones included, so the copy keeps the same cell
        // type numbers.
        to.m_cellTemplateList.clear();
        for (const auto& templ : from.m_cellTemplateList) to.m_cellTemplateList.push_back(platform::engine::CopyRemap::Of(templ));
      });
  SceneFile::RegisterComponent<LuaTableViewCell>("LuaTableViewCell");
  SceneFile::RegisterComponent<UICenterSelectedListBinder>("UICenterSelectedListBinder");
  SceneFile::RegisterComponent<UIGridViewBinder>("UIGridViewBinder");
  SceneFile::RegisterComponent<UIListViewBinder>("UIListViewBinder");
  SceneFile::RegisterComponent<UILuaTableViewControllerBinder>("UILuaTableViewControllerBinder");
  SceneFile::RegisterComponent<UIMagneticScrollRectChildBinder>("UIMagneticScrollRectChildBinder");
  SceneFile::RegisterComponent<UITableViewBinder>("UITableViewBinder");
}

}  // namespace ui
