-- Script callbacks on the battle event bus. The test provides `bus` (a
-- program-owned bus), `agentBus` (a bus with an agent argument) and the
-- record type "scriptbus.Hit" with `scriptbus.Hit.Broadcast(bus, damage)`.
hits = {}
agents = {}

function OnHit(hit)
  hits[#hits + 1] = hit.damage
  hit.damage = 1000  -- the script's own copy
end

function OnAgentHit(hit, agent)
  agents[#agents + 1] = agent.name .. ":" .. hit.damage
end

function Subscribe()
  bus:AddEventCallback("scriptbus.Hit", OnHit)
  agentBus:AddEventCallback("scriptbus.Hit", OnAgentHit)
end

function Unsubscribe()
  bus:RemoveEventCallback("scriptbus.Hit", OnHit)
  agentBus:RemoveEventCallback("scriptbus.Hit", OnAgentHit)
end

-- A bus of the script's own.
function OwnBus()
  local own = fw.EventBroadcaster.New()
  local got = {}
  local function record(hit) got[#got + 1] = hit.damage end
  own:AddEventCallback("scriptbus.Hit", record)
  own:AddEventCallback("scriptbus.Hit", record)
  scriptbus.Hit.Broadcast(own, 3)
  own:RemoveEventCallback("scriptbus.Hit", record)
  scriptbus.Hit.Broadcast(own, 4)
  assert(#got == 3 and got[1] == 3 and got[2] == 3 and got[3] == 4)
end

function UnknownType()
  local ok, message = pcall(bus.AddEventCallback, bus, "scriptbus.Nope", OnHit)
  assert(not ok and message:find("no event record type 'scriptbus.Nope' is offered to the scripts", 1, true), message)
end
