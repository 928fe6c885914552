-- The character views of a presented battle as the scripts reach them: at a
-- fixed tick, how many of the battle's agents have a view, and what the first
-- one holds (its skeleton's control, its points, its skin state). It only
-- reads the views; the battle is the same with or without it.
local Util = require("Framework.Util")

local CharacterViews = {}

local kTick = 40
local reported = {}

function CharacterViews.Report(name)
  if reported[name] or not view.RepresentWorld.Instance then return end
  if GameLogic.GameWorld.worldTick < kTick then return end
  reported[name] = true
  local agents = GameLogic.GameWorld.agentManager:GetAllAgentsList()
  local made, first = 0, nil
  for i = 1, #agents do
    local shown = agents[i]:GetAgentRepresent()
    if shown then
      made = made + 1
      first = first or shown
    end
  end
  local held = "none"
  if first then
    held = string.format("animated %s, points %s, skin state %d", tostring(first.animator.animator ~= nil),
      tostring(first.hangUpSystem ~= nil), first.changeSkinState)
  end
  Util.Say(string.format("presented %s character views at tick %d: %d of %d agents; first %s", name, kTick, made,
    #agents, held))
end

return CharacterViews
