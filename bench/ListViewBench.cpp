// The recycling views. A list of 10,000 rows of 100 units in a 1,000-unit
// view scrolled one row per frame through its scroll view, each frame
// recycling one item filled by a Lua function that sets one text (goal
// <= 4 us a frame, no allocation once warm); a scroll event that keeps the
// start index (<= 0.3 us). A table of 100,000 rows of mixed sizes from a
// native data source: reload (<= 3 ms), one row per frame with the content's
// layout pass (<= 3 us), a jump to a far row (<= 20 us), and the row look-up
// beside std::upper_bound over the same sums (<= 1.2x). A reload through the
// script controller beside the same number of bare calls of its cell-type
// function (<= 1.3x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "GuiRect.h"
#include "framework/FrameworkLua.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneFile.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/GuiLua.h"
#include "platform/gui/Layout.h"
#include "platform/gui/Registration.h"
#include "platform/lua/LuaEnv.h"
#include "ui/ListView.h"
#include "ui/LuaTableViewController.h"
#include "ui/TableView.h"
#include "ui/UIBinder.h"
#include "ui/UILua.h"
#include "ui/UIRegistration.h"

namespace {

using platform::engine::GameObject;
using platform::engine::Vector2;
using platform::gui::RectTransform;

// Measures list and table views without a real display: each fixture builds an engine on a virtual
// clock, a view and its templates, and the benchmarks then scroll, jump or reload. The list and
// controller fixtures go through Lua, while the table fixture uses a native source and an empty
// cell. Scrolling runs warm up first and count allocations only afterwards. The row look-up and
// the controller reload each have a baseline doing the bare work on the same rows.
struct ListFixture {
  // Members are destroyed in reverse order, so the Lua environment goes before the engine.
  platform::engine::Engine engine{std::make_unique<platform::engine::VirtualClock>()};
  std::unique_ptr<platform::lua::LuaEnv> env = platform::lua::LuaEnv::Create();
  ui::ListView* view = nullptr;
  ui::ScrollRectEx* scroll = nullptr;

  ListFixture() {
    platform::gui::RegisterComponents();
    ui::RegisterUiComponents();
    // The script interfaces are registered before the chunk below runs and before the view
    // receives its tables.
    fw::RegisterScriptInterface(*env);
    platform::gui::RegisterGuiLua(*env);
    ui::RegisterUiLua(*env);
    (void)env->DoString(R"(
      ctl = { fill = function(self, view, i) view.reg_ui.Label.text = "row" end }
      Cls = { new = function() return { reg_ui = {} } end }
    )");
    RectTransform* rect = bench::MakeRect("View", nullptr, {100, 1000});
    rect->gameObject()->AddComponent<platform::gui::ScrollRect>()->horizontal = false;
    GameObject* templ = GameObject::CreateTemplate("Row");
    templ->AddComponent<RectTransform>()->SetSizeDelta({100, 100});
    // The name has to match the field that fill writes, view.reg_ui.Label. Cls.new returns an
    // empty reg_ui, so that entry must come from the item's own setup.
    GameObject* label = GameObject::Create("Label");
    label->SetParent(templ);
    label->AddComponent<RectTransform>();
    label->AddComponent<platform::gui::Text>();
    label->AddComponent<ui::UITextBinder>();
    view = rect->gameObject()->AddComponent<ui::ListView>();
    view->itemTemplate = templ;
    view->Init(env->GetGlobal<platform::lua::LuaTable>("ctl").value(),
               env->GetGlobal<platform::lua::LuaTable>("Cls").value(), "fill", "");
    view->SetNum(10000, true);
    scroll = view->scrollRect.Get();
  }
};

void BM_ListViewOneRowPerFrame(benchmark::State& state) {
  ListFixture f;
  int row = 0;
  auto step = [&] {
    // Rows run from 0 to 8999 and wrap. The largest offset is 899,900, well short of the 999,000
    // where a list of 1,000,000 units in a 1,000-unit view ends, so every step is an ordinary
    // one-row move except the wrap.
    row = row + 1 == 9000 ? 0 : row + 1;
    f.scroll->SetContentAnchoredPosition({0, 100.0f * static_cast<float>(row)});
    f.engine.RunFrame(0.02f);
  };
  // Step 9000 returns to row 0, so 9,100 steps take in the long jump back as well as the one-row
  // moves before anything is counted.
  for (int i = 0; i < 9100; ++i) step();  // every item object and its view made
  const long long before = bench::t_allocations;
  for (auto _ : state) step();
  bench::ReportAllocations(state, before);
  state.counters["items"] = f.view->itemsMade();
}
BENCHMARK(BM_ListViewOneRowPerFrame);

void BM_ListViewScrollEventKeepingTheStart(benchmark::State& state) {
  ListFixture f;
  f.view->content.Get()->SetAnchoredPosition({0, 5000});
  // This first event absorbs the move to offset 5000, which is row 50 at 100 units a row. The
  // timed events then find the start index unchanged.
  f.view->OnValueChanged({});
  const long long before = bench::t_allocations;
  for (auto _ : state) f.view->OnValueChanged({});
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_ListViewScrollEventKeepingTheStart);

// The overrides are empty, so the table timings hold no work for a cell's appearance.
class Cell final : public ui::TableViewCell {
 public:
  void SetHighlighted() override {}
  void SetSelected() override {}
  void Display() override {}
};

class Source final : public ui::ITableViewDataSource {
 public:
  int NumberOfRowsInTableView(ui::TableView&) override { return 100000; }
  // Rows 0, 3, 6 and so on are taller, so any three consecutive rows take 360 units and a row's
  // position can't be had by multiplying by one size.
  float SizeForRowInTableView(ui::TableView&, int row) override { return row % 3 == 0 ? 160.0f : 100.0f; }
  ui::TableViewCell* CellForRowInTableView(ui::TableView& view, int row) override {
    // The identifier must be the one the fixture registers its template under.
    return view.ReusableCellForRow("cell", row, {});
  }
};

struct TableFixture {
  platform::engine::Engine engine{std::make_unique<platform::engine::VirtualClock>()};
  // The table is given this object's address, so the source has to stay in place while the table
  // is in use.
  Source source;
  ui::TableView* table = nullptr;

  TableFixture() {
    platform::engine::SceneFile::RegisterComponent<Cell>("BenchCell");
    RectTransform* rect = bench::MakeRect("Table", nullptr, {400, 1000});
    table = rect->gameObject()->AddComponent<ui::TableView>();
    GameObject* templ = GameObject::CreateTemplate("Cell");
    templ->AddComponent<RectTransform>()->SetSizeDelta({400, 100});
    templ->AddComponent<Cell>();
    table->RegisterPrefabForCellReuseIdentifier(templ, "cell");
    table->SetDataSource(&source);
    table->ReloadData();
  }
  // Stands in for an engine frame. The layout pass comes second so that it covers the cells the
  // refresh has just brought in.
  void Frame() {
    table->RefreshVisibleCells();
    platform::gui::LayoutRebuilder::ForceRebuildLayoutImmediate(*table->content());
  }
};

void BM_TableViewReload(benchmark::State& state) {
  TableFixture f;
  for (auto _ : state) f.table->ReloadData();
}
BENCHMARK(BM_TableViewReload)->Unit(benchmark::kMillisecond);

void BM_TableViewOneRowPerFrame(benchmark::State& state) {
  TableFixture f;
  int row = 0;
  auto step = [&] {
    // Wrapping at 90,000 leaves 10,000 rows below, so the scroll doesn't run into the end of the
    // table.
    row = row + 1 == 90000 ? 0 : row + 1;
    f.table->SetPosition(f.table->PositionForRow(row));
    f.Frame();
  };
  for (int i = 0; i < 100; ++i) step();
  const long long before = bench::t_allocations;
  for (auto _ : state) step();
  bench::ReportAllocations(state, before);
}
BENCHMARK(BM_TableViewOneRowPerFrame);

void BM_TableViewFarJump(benchmark::State& state) {
  TableFixture f;
  // Successive rows, including the return from 30000 to 10, are thousands apart. The view shows
  // about ten rows, so no visible cell can carry over from one jump to the next.
  const int rows[] = {10, 50000, 90000, 30000};
  int k = 0;
  // Eight jumps visit each target twice, and the timed loop goes on from row 10.
  for (int i = 0; i < 8; ++i) {
    f.table->SetPosition(f.table->PositionForRow(rows[k++ % 4]));
    f.Frame();
  }
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    f.table->SetPosition(f.table->PositionForRow(rows[k++ % 4]));
    f.Frame();
  }
  bench::ReportAllocations(state, before);
}
BENCHMARK(BM_TableViewFarJump);

// Running totals by row, starting 170, 280, 390, 560. The last is 13,000,040, below 2^24, so a
// float holds each of these whole numbers exactly and the search has no rounding to contend with.
std::vector<float> Sums() {
  std::vector<float> sums(100000);
  float total = 0;
  for (int r = 0; r < 100000; ++r) sums[static_cast<std::size_t>(r)] = total += (r % 3 == 0 ? 170.0f : 110.0f);
  return sums;
}

void BM_FindIndexOfRowAtPosition(benchmark::State& state) {
  ui::CellSizes sizes;
  sizes.SetRowsCount(100000);
  for (int r = 0; r < 100000; ++r) sizes.SetSizeForRow(r % 3 == 0 ? 170.0f : 110.0f, r);
  (void)sizes.GetCumulativeRowSize(99999);
  float at = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sizes.FindIndexOfRowAtPosition(at));
    // Positions climb by 997 to 12,999,883, then 13,000,880, and restart at 0. That last one lies
    // past the final total, so each sweep includes one look-up beyond the end. The baseline steps
    // the same way.
    at = at > 1.3e7f ? 0 : at + 997.0f;
  }
}
BENCHMARK(BM_FindIndexOfRowAtPosition);

void BM_UpperBoundOverTheSameSums(benchmark::State& state) {
  const std::vector<float> sums = Sums();
  float at = 0;
  for (auto _ : state) {
    // Finds the first total greater than the position, so 169 gives row 0 and 170 gives row 1.
    // Leaving the last total out of the range caps the answer at 99,999, a valid row even for a
    // position past the end.
    benchmark::DoNotOptimize(std::upper_bound(sums.begin(), sums.end() - 1, at) - sums.begin());
    at = at > 1.3e7f ? 0 : at + 997.0f;
  }
}
BENCHMARK(BM_UpperBoundOverTheSameSums);

struct ControllerFixture {
  platform::engine::Engine engine{std::make_unique<platform::engine::VirtualClock>()};
  std::unique_ptr<platform::lua::LuaEnv> env = platform::lua::LuaEnv::Create();
  ui::LuaTableViewController* controller = nullptr;

  ControllerFixture() {
    platform::gui::RegisterComponents();
    ui::RegisterUiComponents();
    fw::RegisterScriptInterface(*env);
    platform::gui::RegisterGuiLua(*env);
    ui::RegisterUiLua(*env);
    (void)env->DoString(R"(
      ctl = { cellType = function(self, row) if row % 3 == 0 then return 2 end return 1 end }
      Cls = { new = function() return { reg_ui = {} } end }
    )");
    RectTransform* rect = bench::MakeRect("Table", nullptr, {400, 1000});
    rect->gameObject()->AddComponent<ui::TableView>();
    controller = rect->gameObject()->AddComponent<ui::LuaTableViewController>();
    // Two templates, for the two types that cellType returns: 2 for every third row and 1 for the
    // others.
    for (float size : {100.0f, 160.0f}) {
      GameObject* templ = GameObject::CreateTemplate("Cell");
      templ->AddComponent<RectTransform>()->SetSizeDelta({400, size});
      templ->AddComponent<ui::LuaTableViewCell>();
      controller->m_cellTemplateList.push_back(templ);
    }
    // Init comes before SetNum, so the script's function is already in place when the rows are
    // set.
    controller->Init(env->GetGlobal<platform::lua::LuaTable>("ctl").value(),
                     env->GetGlobal<platform::lua::LuaTable>("Cls").value(), "", "", "cellType");
    controller->SetNum(100000, true);
  }
};

void BM_LuaControllerReload(benchmark::State& state) {
  ControllerFixture f;
  for (auto _ : state) f.controller->ReloadData();
}
BENCHMARK(BM_LuaControllerReload)->Unit(benchmark::kMillisecond);

void BM_BareCellTypeCalls(benchmark::State& state) {
  ControllerFixture f;
  const auto table = f.env->GetGlobal<platform::lua::LuaTable>("ctl").value();
  // Fetched once outside the loop, so the baseline times the calls and not the search for the
  // function by name.
  const auto function = table.Get<platform::lua::LuaFunction>("cellType").value();
  // One iteration makes as many calls as the controller has rows, so its time can be set directly
  // against one reload. The table is passed first because cellType takes self.
  for (auto _ : state)
    for (int row = 1; row <= 100000; ++row) benchmark::DoNotOptimize(function.Call<double>(table, row).ok());
}
BENCHMARK(BM_BareCellTypeCalls)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
