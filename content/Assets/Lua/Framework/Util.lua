-- Small helpers shared by the sample scripts.
local Util = {}

function Util.Say(text)
  print("[lua] " .. text)
end

-- Loads an authored config and hands it to `use`; when the load yields nothing,
-- says "<who>: <address> is not <kind>" and runs `fail` instead.
function Util.LoadConfig(who, address, kind, use, fail)
  GameLogic.ConfigManager.LoadConfig(address, function(loaded)
    if not loaded then
      Util.Say(who .. ": " .. address .. " is not " .. kind)
      if fail then fail() end
      return
    end
    use(loaded)
  end)
end

-- A content failure ends a sample: it is said, and the client quits with exit
-- code 1 rather than waiting for what will never come.
function Util.Fail(who, text)
  Util.Say(who .. " failed: " .. tostring(text))
  app.GameEnvironment.Quit(1)
end

-- Numbered events from the program: `handler(id, values)` hears event `id`,
-- the values in the order they were sent. The one event hub is set up on first use.
local eventValues = {}
local eventHandlers = {}
function Util.Listen(id, handler)
  local hub = fw.CsToLuaEventManager.Instance
  if not next(eventHandlers) then
    hub:Init({
      __table_dispatcher_values = eventValues,
      __func_empty_dispatcher_values = function() for k in pairs(eventValues) do eventValues[k] = nil end end,
    })
    hub.pDispatcherEvents:Add(function(eventId)
      local heard = eventHandlers[eventId]
      if heard then heard(eventId, eventValues) end
    end)
  end
  if not eventHandlers[id] then hub:AddListener(id) end
  eventHandlers[id] = handler
end

-- Loads the panel view at `path` onto the root canvas's "Main" layer at
-- `order`; `onShown` gets the view, or nil once the failure is reported.
function Util.ShowPanel(who, path, order, onShown)
  ui.UIResLoaderManager.LoadViewAsync(path, function(id, view)
    if not view then
      Util.Fail(who, "the panel did not load")
      onShown(nil)
      return
    end
    local manager = ui.UIHelper.GetRootCanvasObject():GetComponent("UIPanelManager")
    manager:AddPanelToLayer("Main", order, "", view)
    onShown(view)
  end)
end

return Util
