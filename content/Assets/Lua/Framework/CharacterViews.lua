-- The character views of a presented battle as the scripts reach them: at a
-- fixed tick, how many of the battle's agents have a view and what the first
-- one holds (its skeleton's control, its points, its skin state); then the
-- sample hero's view is asked to merge its skin and says when the merge ends;
-- later, how many texts the battle canvas showed and how many the cap pushed
-- out. It only reads the views and the hero's look; the battle is the same with
-- or without it.
local Util = require("Framework.Util")

local CharacterViews = {}

local kTick = 40
local kTextsTick = 300
local reported = {}

-- The view of the battle's agent with resource ids for its body, or nil.
local function HeroView(agents)
  for i = 1, #agents do
    local config = agents[i].agentConfig
    if config and next(config.representRes) ~= nil then return agents[i]:GetAgentRepresent() end
  end
  return nil
end

local function MergeHeroSkin(name, agents)
  local hero = HeroView(agents)
  if not hero then
    Util.Say("presented " .. name .. " has no hero view")
    return
  end
  hero.ChangeSkinFinishEvent:Add(function()
    Util.Say(string.format("presented %s hero ChangeSkinFinishEvent state %d", name, hero.changeSkinState))
  end)
  hero:MergeSkin()
  Util.Say(string.format("presented %s hero skin merge asked, state %d", name, hero.changeSkinState))
end

local function ReportViews(name)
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
  MergeHeroSkin(name, agents)
end

local function ReportTexts(name)
  local canvas = view.BattleCanvas.Instance
  if not canvas then return end
  Util.Say(string.format("presented %s texts by tick %d: %d shown, %d evicted, %d on screen", name, kTextsTick,
    canvas.createdTexts, canvas.evictedTexts, canvas.shownTexts))
end

function CharacterViews.Report(name)
  if not view.RepresentWorld.Instance then return end
  local tick = GameLogic.GameWorld.worldTick
  if not reported[name] and tick >= kTick then
    reported[name] = true
    ReportViews(name)
  end
  local texts = name .. " texts"
  if not reported[texts] and tick >= kTextsTick then
    reported[texts] = true
    ReportTexts(name)
  end
end

return CharacterViews
