-- The client widgets at work, once the widgets sample is done: a band of three
-- notices, a typed message with a colour group, a button long-pressed then
-- clicked, the four animations, a hero dropped on a hero, a radar polygon, an
-- animated PNG from its file and one model slot asked for two models.
local Util = require("Framework.Util")

local ClientWidgetsSample = {}
local kPath = "Assets/ResourcesAb/UI/ClientWidgetsPanel.prefab"
local kModels = {"Assets/ResourcesAb/Prefabs/SampleModel.prefab", "Assets/ResourcesAb/Prefabs/SampleModelB.prefab"}
local Pointer = platform.gui.PointerInput
local panel = nil
local view = { reg = {} }
local step = 0
local wait = 0
local done = false
local seen = { filled = 0, finished = 0, typed = false, long = 0, cancel = 0, clicks = 0, dropped = nil,
               looped = false, models = {}, firstModelGone = false, counted = false }
local texts = { "Welcome back, hero", "The arena opens at noon", "Double rewards tonight" }

local function Node(path)
  return panel.transform:Find(path)
end

local function ScreenOf(node)
  local p = ui.UIHelper.RectTransformUtilityWorldToScreenPoint(ui.UIHelper.GetUICamera(), node.position)
  return p.x, p.y
end

-- The panel table: its item views for the notice band and the band's functions.
function view.new() return { reg_ui = {} } end
function view.OnFill(self, item, itemType)
  seen.filled = seen.filled + 1
  if item then item.reg_ui.Label.text = texts[seen.filled] or "" end
end
function view.OnFinished(self) seen.finished = seen.finished + 1 end
function view.OnActive(self) end

local function StartNotices()
  view.Band:Init(view, "OnActive", "OnFinished", "OnFill")
  view.Band:AddNoticeList({1, 2, 1})
end

local function StartTyping()
  local writer = Node("Typed").gameObject:GetComponent("WritingTexts")
  writer:Begin("Ready, <color=#ffcc00>commander</color>!", 0.4, function() seen.typed = true end)
end

local function PressDown()
  view.Press.onLongPress:Add(function() seen.long = seen.long + 1 end)
  view.Press.onLongPressCancel:Add(function() seen.cancel = seen.cancel + 1 end)
  view.Press.onClick:Add(function() seen.clicks = seen.clicks + 1 end)
  Pointer.PointerDown(ScreenOf(Node("Press")))
end

local function PressUpAndClick()
  local x, y = ScreenOf(Node("Press"))
  Pointer.PointerUp(x, y)
  Util.Say("UI: " .. (seen.long == 1 and seen.cancel == 1 and seen.clicks == 0 and "long press, no click" or "long press missed"))
  Pointer.PointerDown(x, y)
  Pointer.PointerUp(x, y)
  Pointer.PointerMove(1, 1)
  Util.Say("UI: short press, clicks " .. seen.clicks)
end

local function Animate()
  Node("Blink").gameObject:GetComponent("UIBlinkAnimation"):Play()
  Node("Punch").gameObject:GetComponent("UIPunchAnimation"):Play()
  Node("Spin").gameObject:GetComponent("UIRotateAnimation"):Play()
  local count = Node("Count").gameObject:GetComponent("UINumberScrollAnimation")
  count.OnAnimComplete:Add(function() seen.counted = true end)
  count:Play(0, 100)
end

local function DropHero()
  local a = Node("HeroA").gameObject:GetComponent("UIHeroDrag")
  a.OnRaycast:Add(function(hit) seen.dropped = hit.name end)
  local ax, ay = ScreenOf(Node("HeroA"))
  local bx, by = ScreenOf(Node("HeroB"))
  Pointer.PointerDown(ax, ay)
  Pointer.PointerMove(ax + 30, ay)
  Pointer.PointerMove(bx, by)
  Pointer.PointerUp(bx, by)
  Pointer.PointerMove(1, 1)
  Util.Say("UI: hero dropped on " .. tostring(seen.dropped))
end

local function DrawRadar()
  local radar = Node("Radar").gameObject:GetComponent("AttrPolygon")
  radar:DrawPolygon(5, {1, 0.8, 0.6, 1, 0.9, 1})
  radar:SetVerticesDistances(2, 50)
  Util.Say("UI: radar of " .. radar.sides .. " sides, second corner " .. radar.VerticesDistances[2])
end

local function PlayApng()
  local player = Node("Apng").gameObject:GetComponent("ApngPlayer")
  player:Load(platform.engine.Application.dataPath .. "/Assets/ResourcesAb/UI/Apng/Loading.png")
  local ok = pcall(function() player:Load("no such file.png") end)
  Util.Say("UI: apng loaded " .. player.frameCount .. " frames, a missing file " .. (ok and "accepted" or "refused"))
  return player
end

local apng = nil
local apngLast = 0

local function LoadModels()
  local slot = view.ModelSlot
  for i, path in ipairs(kModels) do
    ui.UtilsExtend.Load3DModelAsync(slot, path, function(model)
      seen.models[#seen.models + 1] = i .. ":" .. (model and model.name or "none")
      if model then
        seen.fitted = model.transform.localScale.x
      end
    end)
  end
end

local function Step()
  if step == 0 then
    step = 1
    Util.ShowPanel("Client widgets sample", kPath, 30, function(loaded)
      if not loaded then
        done = true
        return
      end
      panel = loaded
      panel:GetComponent("UIPanel"):BindLua(view)
      step = 2
    end)
  elseif step == 2 then
    step = 3
  elseif step == 3 then
    StartNotices()
    StartTyping()
    PressDown()
    Animate()
    DrawRadar()
    apng = PlayApng()
    LoadModels()
    wait = 25
    step = 4
  elseif step == 4 then
    wait = wait - 1
    if wait > 0 then return end
    PressUpAndClick()
    DropHero()
    step = 5
    wait = 600
  elseif step == 5 then
    if apng.frameId < apngLast then seen.looped = true end
    apngLast = apng.frameId
    wait = wait - 1
    local settled = seen.finished >= 1 and seen.typed and seen.looped and #seen.models >= 1 and seen.counted
    if not settled and wait > 0 then return end
    local typed = Node("Typed").gameObject:GetComponent("Text").text
    Util.Say("UI: notices " .. seen.filled .. " shown, finished " .. (seen.finished == 1 and "once" or seen.finished .. " times"))
    Util.Say("UI: typed \"" .. typed .. "\"")
    Util.Say("UI: count ended at " .. Node("Count").gameObject:GetComponent("Text").text)
    Util.Say("UI: apng " .. apng.frameCount .. " frames, " .. (seen.looped and "looped" or "still"))
    Util.Say("UI: models delivered " .. table.concat(seen.models, ","))
    Util.Say("UI: model " .. ((seen.fitted and seen.fitted ~= 1) and "fitted" or "not fitted") ..
      (#seen.models == 1 and seen.models[1]:sub(1, 1) == "2" and ", first one destroyed" or ", first one kept"))
    done = true
  end
end

-- A failing step is said and ends the sample, so that the flow still quits.
function ClientWidgetsSample.Poll(ready)
  if done or not ready then return end
  local ok, message = pcall(Step)
  if not ok then
    Util.Say("UI: client widgets sample failed: " .. tostring(message))
    done = true
  end
end

function ClientWidgetsSample.Done()
  return done
end

return ClientWidgetsSample
