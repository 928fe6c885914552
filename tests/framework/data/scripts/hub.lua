-- The scripts' end of the numbered event bridge, set up the way the game's
-- scripts do it: one shared argument table, emptied before every event.
local hub = fw.CsToLuaEventManager.Instance
local values = {}
received = {}

local function EmptyValues()
  for key in pairs(values) do
    values[key] = nil
  end
end

-- Keeps a copy of the event: the shared table is refilled by the next one.
function OnDispatch(id)
  local copy = { id = id }
  for i = 1, 10 do
    copy[i] = values[i]
  end
  received[#received + 1] = copy
end

hub:Init({ __table_dispatcher_values = values, __func_empty_dispatcher_values = EmptyValues })
hub.pDispatcherEvents:Add(OnDispatch)
