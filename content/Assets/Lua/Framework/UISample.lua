-- The UI framework at work, once the language sample is done (so that the
-- panel's texts take the language's font as they are made): the sample panel
-- from the content bound into a script table on layer "Main" of the root
-- canvas, its texts filled by key in English and then in Chinese, and a dump
-- of its tree in the persistent folder.
local Util = require("Framework.Util")

local UISample = {}
local Service = ui.LanguageService
local kPanel = "SamplePanel"
local kLayer = "Main"
local view = nil
local panelObject = nil
local languages = {"en", "zh"}
local index = 1
local waiting = false
local started = false
local done = false

local function Fill(language)
  view.Title.text = Service.GetStringByKey("Label_Title", "?")
  view.Hint.text = Service.GetStringByKey("Label_Settings", "?")
  Util.Say("UI: " .. language .. " texts " .. view.Title.text .. " / " .. view.Hint.text)
end

local function WriteDump()
  local path = platform.engine.Application.persistentDataPath .. "/ui_dump.txt"
  local text = platform.gui.TreeDump.DumpTree(panelObject)
  local file = assert(io.open(path, "w"))
  file:write(text)
  file:close()
  local lines = select(2, text:gsub("\n", "\n"))
  Util.Say("UI: dump of " .. kPanel .. " written, " .. lines .. " lines")
end

local function LoadPanel()
  ui.UIResLoaderManager.LoadViewAsync("Assets/ResourcesAb/UI/" .. kPanel .. ".prefab", function(id, panel)
    if not panel then
      Util.Fail("UI sample", "the panel " .. kPanel .. " did not load")
      return
    end
    local manager = ui.UIHelper.GetRootCanvasObject():GetComponent("UIPanelManager")
    manager:AddPanelToLayer(kLayer, 10, "", panel)
    local holder = panel:GetComponent("UIPanel")
    view = {}
    holder:BindLua(view)
    panelObject = panel
    Util.Say("UI: panel " .. kPanel .. " bound " .. #holder.binders .. " widgets on layer " .. kLayer)
    Util.Say("UI: the two Ok buttons share one field, the later wins: "
      .. tostring(view.Ok.transform.parent.gameObject.name == "Footer"))
  end)
end

-- The panel, then each language in turn, its texts once its table is there.
function UISample.Poll(languageSampleDone)
  if done or not languageSampleDone then return end
  if not started then
    started = true
    LoadPanel()
  end
  if not view then return end
  if not waiting then
    Service.CurrentLanguage = languages[index]
    waiting = true
  end
  if not Service.IsExistStringByKey("Label_Title") then return end
  Service.OnLanguageChangeDelegate(languages[index])
  Fill(languages[index])
  waiting = false
  index = index + 1
  if index > #languages then
    WriteDump()
    done = true
  end
end

function UISample.Done()
  return done
end

return UISample
