-- The widgets at work, once the UI sample is done: a panel of buttons, a
-- counter, a bar, a trigger in a vertical list and a draggable button in a
-- box, pressed, long-pressed and dragged through the pointer, then greyed.
local Util = require("Framework.Util")

local WidgetsSample = {}
local kPath = "Assets/ResourcesAb/UI/WidgetsPanel.prefab"
local Pointer = platform.gui.PointerInput
local panel = nil
local step = 0
local waitFrames = 0
local done = false
local longPressed = false
local startY = 0

local function Node(path)
  return panel.transform:Find(path)
end

-- The screen point of a node's pivot, through the UI camera.
local function ScreenOf(node)
  local p = ui.UIHelper.RectTransformUtilityWorldToScreenPoint(ui.UIHelper.GetUICamera(), node.position)
  return p.x, p.y
end

local function PressSimpleButton()
  local button = Node("Simple")
  local normal = Node("Simple/Normal")
  local x, y = ScreenOf(button)
  Pointer.PointerDown(x, y)
  local pressed = normal.localScale.x
  Pointer.PointerUp(x, y)
  Pointer.PointerMove(1, 1)
  Util.Say(string.format("UI: SimpleButton pressed %.1f, released %g", pressed, normal.localScale.x))
end

local function CountAndFill()
  local counter = Node("Counter").gameObject:GetComponent("JumpingNumberTextComponent")
  counter:SetNumber(250, "100,200,300", false, 0.5)
  Util.Say("UI: counter 250 -> " .. Node("Counter").gameObject:GetComponent("Text").text)
  local bar = Node("Bar").gameObject:GetComponent("JumpingProgressBar")
  bar:SetProgressMutiValue(250, "100,200,300", false, 0.5)
end

local function StartLongPress()
  local trigger = Node("List/Viewport/Content/Item").gameObject:GetComponent("UIEventTrigger")
  trigger:SetOnLongPress(function() longPressed = true end)
  local x, y = ScreenOf(Node("List/Viewport/Content/Item"))
  Pointer.PointerDown(x, y)
end

local function EndLongPress()
  local x, y = ScreenOf(Node("List/Viewport/Content/Item"))
  Pointer.PointerUp(x, y)
  Util.Say("UI: long press on the list item " .. (longPressed and "seen" or "missed"))
end

local function DragTheList()
  local content = Node("List/Viewport/Content")
  local item = Node("List/Viewport/Content/Item")
  startY = content.localPosition.y
  local x, y = ScreenOf(item)
  local r = math.rad(20)
  Pointer.PointerDown(x, y)
  for _, d in ipairs({20, 80}) do Pointer.PointerMove(x - d * math.sin(r), y + d * math.cos(r)) end
  Pointer.PointerUp(x - 80 * math.sin(r), y + 80 * math.cos(r))
  local moved = content.localPosition.y > startY
  Util.Say("UI: drag at 20 degrees " .. (moved and "scrolled the list" or "left the list still"))
end

local function DragTheButton()
  local drag = Node("Box/Drag")
  local button = drag.gameObject:GetComponent("UIDraggableButton")
  button.container = Node("Box").gameObject:GetComponent("RectTransform")
  local clicks = 0
  button:AddClickListener(function() clicks = clicks + 1 end)
  local x, y = ScreenOf(drag)
  Pointer.PointerDown(x, y)
  Pointer.PointerMove(x + 30, y)
  Pointer.PointerMove(x + 2000, y + 2000)
  Pointer.PointerUp(x + 2000, y + 2000)
  local bx, by = ScreenOf(drag)
  Util.Say(string.format("UI: the draggable button stayed in its box (moved %d, %d), clicks %d",
    math.floor(bx - x + 0.5), math.floor(by - y + 0.5), clicks))
end

local function GreyAndShorten()
  ui.UIExtend.SetItemGray(panel, true, true)
  Util.Say("UI: panel greyed, grey material " .. (ui.UIExtend.GetGrayMaterial() and "loaded" or "loading"))
  local label = Node("Label").gameObject:GetComponent("Text")
  local long = "A label far too long for its box"
  label.text = ui.UIHelper.GetOmitTextWithTextComponent(label, long)
  Util.Say("UI: label \"" .. label.text .. "\", " .. ui.UIHelper.CalcTextWidth(Node("Label"), label.text) .. " px")
end

function WidgetsSample.Poll(ready)
  if done or not ready then return end
  if step == 0 then
    step = 1
    ui.UIExtend.GetGrayMaterial()
    Util.ShowPanel("Widgets sample", kPath, 20, function(view)
      if not view then
        done = true
        return
      end
      panel = view
      step = 2
    end)
  elseif step == 2 then
    -- A frame for the panel's components to start.
    step = 3
  elseif step == 3 then
    PressSimpleButton()
    CountAndFill()
    StartLongPress()
    waitFrames = 20
    step = 4
  elseif step == 4 then
    waitFrames = waitFrames - 1
    if waitFrames > 0 then return end
    EndLongPress()
    DragTheList()
    DragTheButton()
    GreyAndShorten()
    done = true
  end
end

function WidgetsSample.Done()
  return done
end

return WidgetsSample
