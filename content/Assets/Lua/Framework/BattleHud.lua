-- The battle screen of the presented PVE battle: once its agents stand, the
-- camera frames their spawn points and says its size and centre when it
-- arrives; at the battle's end the
-- debug panel's newest attack line is printed. Called each frame with the
-- presented stage; it draws nothing from the battle and issues no command.
local Util = require("Framework.Util")

local BattleHud = {}

local framed = false
local lastLine = nil

local function Reset()
  framed = false
  lastLine = nil
end

local function Frame()
  local focus = view.CameraFocus.Instance
  if not focus or not GameLogic.GameWorld.agentManager then return end
  local points = 0
  for camp = 0, 1 do
    local agents = GameLogic.GameWorld.agentManager:GetAgentsWithCamp(camp)
    for i = 1, #agents do
      local p = agents[i].position
      focus:AddTarget(view.Transform3DTo2D.WorldPositionToViewPosition(platform.engine.Vector3.New(p.x, 0, p.y), 0))
      points = points + 1
    end
  end
  if points == 0 then return end
  framed = true
  local camera = focus.camera
  focus:ListenMoveEnd(function()
    local framing = focus:Framing()
    Util.Say(string.format("battle camera framed %d spawn points: size %.2f centre %.2f %.2f", points,
      camera.orthographicSize, framing.x, framing.y))
  end)
end

function BattleHud.Update(stage)
  if stage ~= "pve" then
    if lastLine then Util.Say("battle panel last attack line: " .. lastLine) end
    Reset()
    return
  end
  if not view.RepresentWorld.Instance then return end
  if not framed then Frame() end
  local canvas = view.BattleCanvas.Instance
  local panel = canvas and canvas.battleControlUI
  if panel then
    local line = panel:LastAttackLine()
    if line ~= "" then lastLine = line end
  end
end

return BattleHud
