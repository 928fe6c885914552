-- The formation beside the preview: a board with a scout moved freely on it,
-- a recruit dragged onto the slot of its camp, and a tap on the formation's
-- background. A finger is scripted in screen pixels, one step a frame, and
-- each event and landing place is printed. Done() says when all have run.
local Util = require("Framework.Util")

local M = {}

local kPrefab = "Assets/ResourcesAb/Prefabs/Formation.prefab"
-- Frames to wait between steps: long enough (at 1/30 s a frame) for a drag
-- to count as one.
local kHold = 12

local steps = nil
local nextStep = 1
local wait = 0
local finished = false

local function Screen(x, y)
  local at = ui.MainCamera.sceneCamera:WorldToScreenPoint(platform.engine.Vector3.New(x, y, 0))
  return platform.engine.Vector2.New(at.x, at.y)
end

local function Down(x, y) return function() platform.engine.Input.TouchDown(0, Screen(x, y)) end end
local function Move(x, y) return function() platform.engine.Input.TouchMove(0, Screen(x, y)) end end
local function Up(x, y) return function() platform.engine.Input.TouchUp(0, Screen(x, y)) end end
local function Hold() return function() wait = kHold end end

local function Place(name, transform)
  local at = transform.position
  Util.Say(string.format("formation %s at %.2f %.2f", name, at.x, at.y))
end

local function Component(formation, child, kind)
  return formation.transform:Find(child).gameObject:GetComponent(kind)
end

local function Listen(formation)
  local scout = Component(formation, "Scout", "body.HeroDrag")
  local recruit = Component(formation, "Recruit", "body.TeamFormationDrag")
  local background = Component(formation, "FormationClickBg", "body.CharaSlotPanelClickClose")
  scout.OnStartDrag:Add(function() Util.Say("formation Scout picked up") end)
  recruit.OnDragSuccess:Add(function(slot) Util.Say("formation Recruit dropped on slot " .. slot) end)
  background.OnClick:Add(function() Util.Say("formation background tapped") end)
  local scoutAt = formation.transform:Find("Scout")
  local recruitAt = formation.transform:Find("Recruit")
  -- The scout leaves the board on the left and lands on its edge; the
  -- recruit goes onto slot 1; then a tap on the empty background.
  steps = {
    Down(-4, 0), Move(-6, 0), Hold(), Move(-9, 0), Hold(), Up(-9, 0),
    function() Place("Scout", scoutAt) end,
    -- Moved at once: a still recruit held this long would be a long press.
    Down(5, -2), Move(4, 0), Hold(), Move(3, 2.5), Hold(), Up(3, 2.5),
    function() Place("Recruit", recruitAt) end,
    Down(0, 4), Up(0, 4),
    function() finished = true end,
  }
end

function M.Start()
  local Loader = res.ResourceLoader
  Loader.Instantiate(kPrefab, platform.engine.Vector3.New(0, 0, 0), platform.engine.Quaternion.New(0, 0, 0, 1),
    function(formation)
      if formation == nil then
        Util.Fail("formation", kPrefab .. " did not load")
        return
      end
      Listen(formation)
    end)
end

function M.Update()
  if steps == nil or finished then return end
  if wait > 0 then
    wait = wait - 1
    return
  end
  steps[nextStep]()
  nextStep = nextStep + 1
end

function M.Done() return finished end

return M
