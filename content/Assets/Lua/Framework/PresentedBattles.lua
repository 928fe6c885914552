-- The presented battles of the game client: the authored field with its
-- background, the authored PVE battle and the multi-camp battle (aimed with
-- the on-screen stick) shown, each replayed headless to show the view changed
-- nothing, then the creation battle shown with the marker's
-- look, then the debug tools on a test battle of their own. Scene dumps are written at fixed ticks of each shown battle and the
-- marker's draw order is read back from them; `done` runs at the end.
local Util = require("Framework.Util")
local AuthoredBattles = require("Battle.AuthoredBattles")
local CreationBattle = require("Battle.CreationBattle")
local VfxSample = require("Framework.VfxSample")
local BattleHud = require("Framework.BattleHud")
local AudioSample = require("Framework.AudioSample")
local CharacterViews = require("Framework.CharacterViews")
local DebugTools = require("Framework.DebugTools")

local PresentedBattles = {}

local kScene = "Assets/ResourcesAb/Scenes/AuthoredField.scene"
local kBackground = "Assets/Art/Backgrounds/AuthoredField.png"
-- Even ticks, which frames of every length see; read by index only.
local kDumpTicks = { pve = { 30, 300 }, creation = { 20, 40 } }

local stage = nil   -- "loading", "pve", "sound", "creation" or nil
local dumped = {}
local whenDone = nil

local function DumpPath(name, tick)
  return platform.engine.Application.persistentDataPath .. "/scene_" .. name .. "_" .. tick .. ".txt"
end

-- The marker look's draw order as the dump shows it, or nil.
local function MarkerOrder(path)
  local file = io.open(path, "rb")
  if not file then return nil end
  local inMarker = false
  local order = nil
  for line in file:lines() do
    if line:find("MarkerLook", 1, true) then
      inMarker = true
    elseif inMarker and line:find("- SpriteRenderer", 1, true) then
      order = line:match("order=(%-?%d+)")
      break
    end
  end
  file:close()
  return order
end

local function DumpAt(name)
  if not view.RepresentWorld.Instance then return end
  local ticks = kDumpTicks[name]
  local tick = GameLogic.GameWorld.worldTick
  for i = 1, #ticks do
    local key = name .. i
    if not dumped[key] and tick >= ticks[i] then
      dumped[key] = true
      local path = DumpPath(name, ticks[i])
      Util.Say("presented " .. name .. " scene dump at tick " .. ticks[i] .. " " .. tostring(platform.engine.SceneDump.Write(path))
        .. " " .. path)
      local order = MarkerOrder(path)
      if order then Util.Say("presented " .. name .. " marker sorting order " .. order) end
    end
  end
end

local function PlayCreation()
  VfxSample.ReportBattle()
  stage = "creation"
  CreationBattle.Start(function()
    stage = "debug"
    DebugTools.Start(function()
      stage = nil
      whenDone()
    end)
  end, { presented = true })
end

local function PlaySound()
  stage = "sound"
  AudioSample.Start(PlayCreation)
end

local function PlayPve()
  stage = "pve"
  AuthoredBattles.Start(PlaySound, { presented = true, only = { "pve", "camps" } })
end

local function ShowField(sceneName)
  if not sceneName then
    Util.Fail("presented battles", kScene .. " did not load")
    return
  end
  GameLogic.UIResLoaderManager.LoadTexture2DAsync(kBackground, function(_, texture)
    local background = view.RepresentWorld.CreateBackground(texture)
    Util.Say("presented field " .. sceneName .. " background " .. (background and background.name or "none"))
    PlayPve()
  end)
end

function PresentedBattles.Start(done)
  whenDone = done
  dumped = {}
  stage = "loading"
  AudioSample.Begin()
  res.ResourceLoader.LoadScene(kScene, ShowField)
end

function PresentedBattles.Update()
  BattleHud.Update(stage, AuthoredBattles.Running())
  if stage == "pve" then
    AuthoredBattles.Update()
    DumpAt("pve")
    CharacterViews.Report("pve")
  elseif stage == "sound" then
    AudioSample.Update()
  elseif stage == "creation" then
    CreationBattle.Update()
    DumpAt("creation")
  elseif stage == "debug" then
    DebugTools.Update()
  end
end

return PresentedBattles
