#include "ui/ListsRegistration.h"

#include "platform/engine/SceneFile.h"
#include "ui/ListView.h"
#include "ui/ListViewItem.h"
#include "ui/ListsBinders.h"
#include "ui/LuaTableViewController.h"
#include "ui/ScrollExtensions.h"
#include "ui/TableView.h"
#include "ui/UICenterSelectedList.h"

namespace ui {

void RegisterListComponents() {
  using platform::engine::SceneFile;
  SceneFile::RegisterComponent<ListView>("ListView");
  SceneFile::RegisterComponent<GridView>("GridView");
  SceneFile::RegisterComponent<ListViewItem>("ListViewItem");
  SceneFile::RegisterComponent<UICenterSelectedList>("UICenterSelectedList");
  SceneFile::RegisterComponent<MagneticScrollRectChild>("MagneticScrollRectChild");
  SceneFile::RegisterComponent<ScrollRectEx>("ScrollRectEx");
  SceneFile::RegisterComponent<ScrollRectWithEvent>("ScrollRectWithEvent");
  SceneFile::RegisterComponent<ScrollViewRectTouchEvent>("ScrollViewRectTouchEvent");
  SceneFile::RegisterComponent<TableView>("TableView");
  SceneFile::RegisterComponent<LuaTableViewController>("LuaTableViewController");
  SceneFile::RegisterComponent<LuaTableViewCell>("LuaTableViewCell");
  SceneFile::RegisterComponent<UICenterSelectedListBinder>("UICenterSelectedListBinder");
  SceneFile::RegisterComponent<UIGridViewBinder>("UIGridViewBinder");
  SceneFile::RegisterComponent<UIListViewBinder>("UIListViewBinder");
  SceneFile::RegisterComponent<UILuaTableViewControllerBinder>("UILuaTableViewControllerBinder");
  SceneFile::RegisterComponent<UIMagneticScrollRectChildBinder>("UIMagneticScrollRectChildBinder");
  SceneFile::RegisterComponent<UITableViewBinder>("UITableViewBinder");
}

}  // namespace ui
