// The binders that hand the list widgets to a panel's script table.
#pragma once

#include "ui/ListView.h"
#include "ui/LuaTableViewController.h"
#include "ui/ScrollExtensions.h"
#include "ui/TableView.h"
#include "ui/UIBinder.h"
#include "ui/UICenterSelectedList.h"

namespace ui {

class UICenterSelectedListBinder final : public UIBinder<UICenterSelectedList> {};
class UIGridViewBinder final : public UIBinder<GridView> {};
class UIListViewBinder final : public UIBinder<ListView> {};
class UILuaTableViewControllerBinder final : public UIBinder<LuaTableViewController> {};
class UIMagneticScrollRectChildBinder final : public UIBinder<MagneticScrollRectChild> {};
class UITableViewBinder final : public UIBinder<TableView> {};

}  // namespace ui
