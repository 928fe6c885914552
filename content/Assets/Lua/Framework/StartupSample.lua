-- The start-up UI at work: the loading background shown and filled through
-- event 6, its text set, the progress bar set, the resource-check loader run
-- to 100 by two modules over frames, then what the root canvas shows of the
-- version label, the custom layer and the camera stack, and a three-point
-- strip built through the line polygon.
local Util = require("Framework.Util")

local StartupSample = {}
local Dispatcher = fw.LuaToCsEventDispatcher
local Loader = ui.LoadProgressBar.Instance
local started = false
local done = false
local frames = 0
local counted = {0, 0}
local kTotals = {12, 5}

local function Child(path)
  local root = ui.UIHelper.GetRootCanvasObject()
  local found = root and root.transform:Find(path)
  return found and found.gameObject
end

local function Start()
  Dispatcher.ShowStartGameLoadingProcess(true)
  Dispatcher.StartGameLoadingProcess(0, 1, 1)
  Dispatcher.SetResourceLoadingText("Loading the sample")
  Dispatcher.SetUIProcessBarVisible(true)
  Dispatcher.SetUIProcessBarTitle("Checking resources")
  Dispatcher.SetUIProcessBarValue(1, false, 0)
  Loader:Init()
  Loader:AllocPrecent(1, 60, 0.2)
  Loader:AllocPrecent(2, 40)
  Loader:AllocCount(1, kTotals[1])
  Loader:AllocCount(2, kTotals[2])
end

local function Step()
  for module = 1, 2 do
    if counted[module] < kTotals[module] and frames % module == 0 then
      counted[module] = counted[module] + 1
      Loader:FinishCount(module, 1)
    end
  end
  Loader:Update()
end

local function Report()
  local fill = Child("UIBg/Item1/LoadingProcessBar"):GetComponent("Image").fillAmount
  local bar = Child("UIProgressBar/Slider"):GetComponent("Slider").value
  Util.Say("UI: start bar " .. string.format("%g", fill) .. ", progress bar " .. string.format("%g", bar)
    .. ", resource check "
    .. math.floor(Loader.virualPercent) .. "% after " .. frames .. " frames")
  Loader:HideLoader()
  Dispatcher.ShowStartGameLoadingProcess(false)
  local version = Child("Version"):GetComponent("Text").text
  local stacked = ui.MainCamera.StackCount() > 0 and "UI camera stacked" or "UI camera alone"
  Util.Say("UI: version " .. version .. ", layer Top " .. (ui.UIPanelManager.IsLayerBound("Top") and "bound" or "unbound")
    .. ", " .. stacked)
  local strip = Child("SampleStrip"):GetComponent("Vantor.LinePolygon")
  local points = {{0, 0}, {2, 0}, {2, 2}}
  for i, p in ipairs(points) do
    strip:SetPosition(i - 1, platform.engine.Vector2.New(p[1], p[2]))
  end
  strip:Flush()
  Util.Say("UI: strip " .. #points .. " points, " .. strip.vertexCount .. " vertices")
end

-- One step a frame until the loader shows 100 percent.
function StartupSample.Poll()
  if done or not ui.UIHelper.GetRootCanvasObject() then return end
  if not started then
    started = true
    Start()
    return
  end
  frames = frames + 1
  Step()
  if Loader.virualPercent >= 100 then
    done = true
    Report()
  end
end

function StartupSample.Done()
  return done
end

return StartupSample
