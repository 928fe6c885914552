-- Rich text at work, once the widgets are done: a panel's text bound through
-- its binder shows a gradient, nested styles, a size span, wires, a link over
-- two lines and two emotes; it is measured before and after the pictures
-- arrive, its link's second line is clicked through the pointer, and the
-- layout is written to the user data folder.
local Util = require("Framework.Util")

local RichTextSample = {}
local kPath = "Assets/ResourcesAb/UI/RichTextPanel.prefab"
local kText = "<color=FFCC00FF00CCFFFF>Rich text</color> wraps here: <u>under<color=FF0000FF>red</color>line</u>, " ..
  "<b>bold <i>both</i></b> <i>italic</i>, <size=36>big</size>, <d>struck</d>, " ..
  "<url=shop>a link that runs across two lines</url> <emote=\"3\"> <demote=\"600\">"
local Pointer = platform.gui.PointerInput
local panel = nil
local rich = nil
local step = 0
local waitFrames = 0
local done = false

local function Links()
  local links = {}
  for arg, x0, y0, x1, y1 in rich:DumpLayout():gmatch("link (%S+) (%S+),(%S+) (%S+),(%S+)") do
    links[#links + 1] = {arg = arg, x0 = tonumber(x0), y0 = tonumber(y0), x1 = tonumber(x1), y1 = tonumber(y1)}
  end
  return links
end

local function Report(when)
  Util.Say(string.format("UI: rich text %s: %d lines %gx%g, %d links", when, rich.lineCount,
    rich.preferredWidth, rich.preferredHeight, #Links()))
end

-- The asset objects are made in text order: the animated emote, last in the
-- text, is the last child.
local function ReportEmote()
  local t = rich.transform
  local view = t:GetChild(t.childCount - 1)
  local size = view.gameObject:GetComponent("RectTransform").sizeDelta
  Util.Say(string.format("UI: emote 600 shown %gx%g", size.x, size.y))
end

local function ClickSecondLinkLine()
  local links = Links()
  local second = links[2]
  if not second then
    Util.Say("UI: rich text link has no second line")
    return
  end
  local local_ = platform.engine.Vector3.New((second.x0 + second.x1) / 2, (second.y0 + second.y1) / 2, 0)
  local world = rich.transform:TransformPoint(local_)
  local p = ui.UIHelper.RectTransformUtilityWorldToScreenPoint(ui.UIHelper.GetUICamera(), world)
  Pointer.PointerDown(p.x, p.y)
  Pointer.PointerUp(p.x, p.y)
  Pointer.PointerMove(1, 1)
end

local function WriteDump()
  local path = platform.engine.Application.persistentDataPath .. "/RichTextLayout.txt"
  local dump = rich:DumpLayout()
  qor.qorUtil.saveFile(path, dump, #dump)
  Util.Say("UI: rich text layout written to RichTextLayout.txt")
end

function RichTextSample.Poll(ready)
  if done or not ready then return end
  if step == 0 then
    step = 1
    Util.ShowPanel("Rich text sample", kPath, 30, function(view)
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
    local widgets = {}
    panel:GetComponent("UIPanel"):BindLua(widgets)
    rich = widgets.Rich
    rich.onLinkClick = function(arg) Util.Say("UI: rich text link clicked: " .. arg) end
    rich.text = kText
    Report("before the pictures")
    waitFrames = 10
    step = 4
  elseif step == 4 then
    waitFrames = waitFrames - 1
    if waitFrames > 0 then return end
    Report("after the pictures")
    ReportEmote()
    ClickSecondLinkLine()
    WriteDump()
    done = true
  end
end

function RichTextSample.Done()
  return done
end

return RichTextSample
