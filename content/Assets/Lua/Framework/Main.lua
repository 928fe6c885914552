-- The sample game flow: starts, runs a number of frames, then asks the program
-- to quit. Every frame entry point is here so that the host forwards them all.
local Util = require("Framework.Util")
local FileSample = require("Framework.FileSample")
local HttpSample = require("Framework.HttpSample")
local LanguageSample = require("Framework.LanguageSample")
local PlatformSample = require("Framework.PlatformSample")
local NetSample = require("Framework.NetSample")
local UISample = require("Framework.UISample")
local StartupSample = require("Framework.StartupSample")
local WidgetsSample = require("Framework.WidgetsSample")
local ClientWidgetsSample = require("Framework.ClientWidgetsSample")
local PresentedBattles = require("Framework.PresentedBattles")
local VfxSample = require("Framework.VfxSample")
local RichTextSample = require("Framework.RichTextSample")
local ListsSample = require("Framework.ListsSample")

local kFramesToRun = 60
-- Frames the network sample may take beyond those before the run gives up.
local kNetworkFrames = 100000

GameMain = {}
local frames = 0
local fixedSteps = 0
local quitting = false

-- The resource layer at work: preloaded texts and bytes, existence checks
-- and a copy of a template.
local function ShowResources()
  local Loader = res.ResourceLoader
  Loader.PreloadTextAssets({"Assets/Config/DefaultConfig.json", "Assets/Config/Sample.bytes"})
  Util.Say("resources text " .. #Loader.LoadTextAsset("Config/DefaultConfig.json") .. " bytes "
    .. #Loader.LoadByteAsset("Assets/Config/Sample.bytes"))
  Util.Say("resources exist " .. tostring(Loader.IsAssetExist("Assets/Config/Sample.bytes")) .. " "
    .. tostring(Loader.IsAssetExist("Assets/Config/Nope.bytes")))
  Loader.IsResourcesExist("Assets/ResourcesAb/Prefabs/SampleMarker.prefab", function(found)
    Util.Say("resources found " .. tostring(found))
  end)
  Loader.IsResourcesExist("", function(found)
    Util.Say("resources found empty " .. tostring(found))
  end)
  Loader.Instantiate("Assets/ResourcesAb/Prefabs/SampleMarker.prefab", platform.engine.Vector3.New(1, 2, 0),
    platform.engine.Quaternion.New(0, 0, 0, 1), function(copy)
      Util.Say("resources instantiated " .. copy.name .. " children " .. copy.childCount)
    end)
end

-- What the game's scripts do after a content update: the built-in bundle
-- manifest goes to the persistent root when none is there yet (the bundles
-- stay where the bundle path falls back), and the resource manager reads it
-- again.
local function ReloadManifest()
  local U = qor.qorUtil
  local App = platform.engine.Application
  local target = App.persistentDataPath .. "/Android/manifest.bin"
  if not U.isFileExist(target) then
    local copied = U.copyFile(App.streamingAssetsPath .. "/Android/manifest.bin", target)
    Util.Say("manifest copied to the persistent root " .. tostring(copied))
  end
  U.ReloadManifestFile()
  Util.Say("manifest reloaded, " .. U.getFileSize(target) .. " bytes")
end

-- Under the game-client entry the scripts show the presented battles and quit.
local presenting = false
local function StartPresenting()
  presenting = true
  PresentedBattles.Start(function()
    VfxSample.Start(function() app.GameEnvironment.Quit() end)
  end)
end

function GameMain.Start()
  Util.Say("GameMain.Start")
  if app.GameClient.Instance then
    StartPresenting()
    GameMainInitFinish = true
    return
  end
  ShowResources()
  ReloadManifest()
  FileSample.Start()
  HttpSample.Start()
  LanguageSample.Start()
  PlatformSample.Start()
  NetSample.Start()
  GameMainInitFinish = true
end

function GameMain.OnApplicationFocus(hasFocus)
  Util.Say("focus " .. tostring(hasFocus))
end

function GameMain.OnApplicationQuit()
  Util.Say("GameMain.OnApplicationQuit after " .. frames .. " frames, " .. fixedSteps .. " fixed steps")
end

function Update(deltaTime, unscaledDeltaTime)
  frames = frames + 1
  if presenting then
    PresentedBattles.Update()
    VfxSample.Update()
    return
  end
  FileSample.Poll()
  LanguageSample.Poll()
  UISample.Poll(LanguageSample.Done())
  StartupSample.Poll()
  WidgetsSample.Poll(UISample.Done())
  -- One after another: they share the one scripted pointer.
  RichTextSample.Poll(WidgetsSample.Done())
  ClientWidgetsSample.Poll(RichTextSample.Done())
  ListsSample.Poll(ClientWidgetsSample.Done())
  local platformDone = PlatformSample.Poll()
  if frames == kFramesToRun then
    FileSample.Finish()
    Util.Say("ran " .. frames .. " frames")
  end
  if frames >= kFramesToRun and not quitting then
    if HttpSample.Done() and NetSample.Done() and platformDone and UISample.Done() and StartupSample.Done() and
        WidgetsSample.Done() and RichTextSample.Done() and ClientWidgetsSample.Done() and
        ListsSample.Done() then
      quitting = true
      app.GameEnvironment.Quit()
    elseif frames == kFramesToRun + kNetworkFrames then
      Util.Say("the network sample did not finish")
      quitting = true
      app.GameEnvironment.Quit()
    end
  end
end

function LateUpdate() end

function FixedUpdate(fixedDeltaTime)
  fixedSteps = fixedSteps + 1
end
