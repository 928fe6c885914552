-- The UI loaders and the language files at work: a view through the game's
-- loader, then the sample texts in English and in Chinese with the font the
-- first language names.
local Util = require("Framework.Util")

local LanguageSample = {}
local Service = ui.LanguageService
local waitingFor = nil
local done = false

local function Say(language)
  local font = Service.CurrentFont
  Util.Say("language " .. language .. ": " .. Service.GetStringByKey("Label_Start", "?") .. " / "
    .. Service.GetStringByKey("Label_Settings", "?") .. ", font " .. (font and font.name or "none"))
end

function LanguageSample.Start()
  ui.UIResLoaderManager.LoadViewAsync("Assets/ResourcesAb/Prefabs/SampleMarker.prefab", function(id, view)
    Util.Say("ui loader id " .. id .. " view " .. (view and view.name or "none"))
  end)
  Service.CurrentLanguage = "en"
  Service.WaitFontLoaded(function()
    Say("en")
    Service.CurrentLanguage = "zh"
    waitingFor = "zh"
  end)
end

-- The second language's texts arrive on a later frame.
function LanguageSample.Poll()
  if waitingFor and Service.IsExistStringByKey("Label_Start") then
    Say(waitingFor)
    Service.OnLanguageChangeDelegate(waitingFor)
    waitingFor = nil
    done = true
  end
end

function LanguageSample.Done()
  return done
end

return LanguageSample
