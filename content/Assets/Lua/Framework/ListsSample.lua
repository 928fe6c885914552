-- The lists at work, once the widgets sample is done: a list of 10,000 rows
-- flicked through the pointer, a grid of four per row, a centred selector of
-- twelve items flicked to rest, and a table of 100,000 rows of two sizes
-- scrolled to row 50,000 and snapped.
local Util = require("Framework.Util")

local ListsSample = {}
local kPath = "Assets/ResourcesAb/UI/ListsPanel.prefab"
local Pointer = platform.gui.PointerInput
local panel = nil
local step = 0
local waitFrames = 0
local done = false
local list, grid, selector, table, controller = nil, nil, nil, nil, nil
local madeAfterWarmUp = 0
local snapped = false

local RowView = {}
function RowView.new() return { reg_ui = {}, OnDestroy = function(view) end } end

local listCtl = {
  fill = function(self, view, i) if view.reg_ui.Label then view.reg_ui.Label.text = tostring(i) end end,
}
local tableCtl = {
  fill = function(self, view, row) if view.reg_ui.Label then view.reg_ui.Label.text = "row " .. row end end,
  cellType = function(self, row) if row % 3 == 0 then return 2 end return 1 end,
  onAnimEnd = function(self) snapped = true end,
}
local selectorCtl = {
  init = function(self, view, i) if view and view.reg_ui.Label then view.reg_ui.Label.text = "item " .. i end end,
  ended = function(self, i) self.rest = i end,
}

local function Node(path)
  return panel.transform:Find(path)
end

local function ScreenOf(node)
  local p = ui.UIHelper.RectTransformUtilityWorldToScreenPoint(ui.UIHelper.GetUICamera(), node.position)
  return p.x, p.y
end

-- A quick upward (or leftward) stroke through the pointer within one frame:
-- the scroll views follow each move as it comes.
local function Flick(node, dx, dy, steps)
  local x, y = ScreenOf(node)
  Pointer.PointerDown(x, y)
  for k = 1, steps do Pointer.PointerMove(x + dx * k, y + dy * k) end
  Pointer.PointerUp(x + dx * steps, y + dy * steps)
  Pointer.PointerMove(1, 1)
end

-- A stroke that lasts frames, for the selector, which moves its content once
-- a frame by the frame's drag and coasts with the release's movement: a
-- press, `moves` frames of (dx, 0), and the release `flick` further on.
local stroke = nil
local function StartStroke(node, dx, moves, flick)
  local x, y = ScreenOf(node)
  Pointer.PointerDown(x, y)
  stroke = { x = x, y = y, dx = dx, left = moves, flick = flick }
end

-- One frame of the stroke; true once it is released.
local function StepStroke()
  if stroke.left > 0 then
    stroke.x = stroke.x + stroke.dx
    stroke.left = stroke.left - 1
    Pointer.PointerMove(stroke.x, stroke.y)
    return false
  end
  Pointer.PointerUp(stroke.x + stroke.flick, stroke.y)
  Pointer.PointerMove(1, 1)
  stroke = nil
  return true
end

local function SetUp()
  list = Node("List").gameObject:GetComponent("ListView")
  list:Init(listCtl, RowView, "fill", "")
  list:SetNum(10000, true)
  grid = Node("Grid").gameObject:GetComponent("GridView")
  grid:Init(listCtl, RowView, "fill", "")
  grid:SetNum(30, true)
  selector = Node("Selector").gameObject:GetComponent("UICenterSelectedList")
  selector:Init(12, selectorCtl, RowView, "init", "", "ended", "")
  controller = Node("Table").gameObject:GetComponent("LuaTableViewController")
  controller:Init(tableCtl, RowView, "fill", "", "cellType")
  controller:AddAnimToPosEndListener("onAnimEnd")
  controller:SetNum(100000, false)
  table = Node("Table").gameObject:GetComponent("TableView")
end

function ListsSample.Poll(ready)
  if done or not ready then return end
  if step == 0 then
    step = 1
    Util.ShowPanel("Lists sample", kPath, 21, function(view)
      if not view then
        done = true
        return
      end
      panel = view
      step = 2
    end)
  elseif step == 2 then
    step = 3
  elseif step == 3 then
    SetUp()
    step = 4
  elseif step == 4 then
    -- Warmed up: every item object the window needs exists.
    madeAfterWarmUp = list:ItemsMade()
    Flick(Node("List"), 0, 60, 5)
    waitFrames = 60
    step = 5
  elseif step == 5 then
    waitFrames = waitFrames - 1
    if waitFrames > 0 then return end
    Util.Say(string.format("UI: list %d rows, %d item objects, %d made after warm-up, first row shown %d",
      list:GetNum(), list:ItemsMade(), list:ItemsMade() - madeAfterWarmUp, list:GetStartIndex() + 1))
    Util.Say(string.format("UI: grid %d items, %d shown", grid:GetNum(), grid:ActiveItemCount()))
    controller:Scroll(50000, 0.3)
    waitFrames = 40
    step = 6
  elseif step == 6 then
    waitFrames = waitFrames - 1
    if waitFrames > 0 then return end
    -- A small drag lets the table snap to the cell nearest its top.
    Flick(Node("Table"), 0, 10, 2)
    waitFrames = 60
    step = 7
  elseif step == 7 then
    waitFrames = waitFrames - 1
    if waitFrames > 0 then return end
    Util.Say(string.format("UI: table %d rows, %d cells, closest row %d%s", controller:GetCellNum(),
      table:GetVisibleCount(), controller:GetClosestCellRow() + 1, snapped and ", snapped" or ""))
    -- Dragged left 360 units over three frames, released 200 further on.
    StartStroke(Node("Selector"), -120, 3, -200)
    step = 8
  elseif step == 8 then
    if StepStroke() then
      waitFrames = 60
      step = 9
    end
  elseif step == 9 then
    waitFrames = waitFrames - 1
    if waitFrames > 0 then return end
    Util.Say(string.format("UI: selector rests on item %d", selector:GetTargetIndex() + 1))
    done = true
  end
end

function ListsSample.Done()
  return done
end

return ListsSample
