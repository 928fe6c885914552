-- The effects' sample: after the presented PVE battle the effect player's
-- counts; after the presented battles a UI effect shown with auto-removal from
-- the effects panel, three gold icons flown and two handed back, then two
-- icons asked for again. `done` runs at the end.
local Util = require("Framework.Util")

local VfxSample = {}

local kPanel = "Assets/ResourcesAb/UI/VfxPanel.prefab"
local kGold = "Assets/ResourcesAb/UI/Sprites/Gold.png"

local stage = nil   -- "loading", "waiting", "showing", "flying" or nil
local panel = nil
local whenDone = nil

function VfxSample.ReportBattle()
  local player = view.VfxPlayer.Instance
  Util.Say(string.format("presented pve effects: %d shown, %d from the pool, %d parked, peak %d",
    player.shown, player.fromPool, player.parked, player.peak))
end

local function Finish()
  stage = nil
  whenDone()
end

local function AskAgain(fly)
  fly:GetItemsByTemplatePath(kGold, 2, function(items, isImage)
    local parked = fly:GetPoolNode(view.VfxResourceIconsFly.PoolName(kGold)).childCount
    Util.Say("icon fly: " .. #items .. " items, " .. parked .. " parked")
    Finish()
  end)
end

local function Fly()
  stage = "flying"
  local fly = view.VfxResourceIconsFly.Instance
  fly:GetItemsByTemplatePath(kGold, 3, function(items, isImage)
    Util.Say("icon fly: " .. #items .. " items, image " .. tostring(isImage))
    fly:Remove(items[1])
    fly:Remove(items[2])
    AskAgain(fly)
  end)
end

local function ShowEffect()
  stage = "showing"
  view.VfxManager.Instance:ShowVfx(panel, "Flash", true, function(shown)
    Util.Say("vfx manager: " .. shown.name .. " shown")
  end, function(gone)
    Util.Say("vfx manager: " .. gone.name .. " removed, active " .. tostring(gone.activeSelf))
    Fly()
  end)
end

function VfxSample.Start(done)
  whenDone = done
  stage = "loading"
  ui.UIResLoaderManager.LoadViewAsync(kPanel, function(_, loaded)
    if not loaded then
      Util.Fail("vfx sample", kPanel .. " did not load")
      Finish()
      return
    end
    panel = loaded
    stage = "waiting"
  end)
end

-- The panel's components register themselves when they wake and start.
function VfxSample.Update()
  if stage == "waiting" and view.VfxManager.Instance and view.VfxResourceIconsFly.Instance then
    ShowEffect()
  end
end

return VfxSample
