-- The battle screen of the presented battles: once the PVE battle's agents
-- stand, the camera frames their spawn points and says its size and centre
-- when it arrives; in the live multi-camp battle scripted touches drag the
-- aiming stick and the aim, once ended, releases an agent's ultimate there as
-- a recorded command (the aim's only way into the battle); at the end the
-- debug panel's newest attack line is printed. Called each frame with the
-- presented stage and the battle under way; it draws nothing from the battle.
local Util = require("Framework.Util")

local BattleHud = {}

local kAimingPrefab = "Assets/ResourcesAb/UI/Battle/Aiming.prefab"
-- The stick starts at a quarter of the screen's width and height.
local kStickAt = { x = 480, y = 270 }
local kAimTick = 50

local framed = false
local lastLine = nil
local aim = nil

local function Reset()
  framed = false
  lastLine = nil
  aim = nil
end

local function FirstOf(camp)
  local agents = GameLogic.GameWorld.agentManager:GetAgentsWithCamp(camp)
  return agents[1]
end

local function ViewOf(agent)
  local p = agent.position
  return view.Transform3DTo2D.WorldPositionToViewPosition(platform.engine.Vector3.New(p.x, 0, p.y), 0)
end

-- One step per frame: make the aiming, start it at the agent, drag the stick
-- right and up over eight frames, lift, end the aim and release there.
local function Aim()
  local tick = GameLogic.GameWorld.worldTick
  if not aim then
    if tick < kAimTick then return end
    aim = { step = 0 }
    res.ResourceLoader.Instantiate(kAimingPrefab, platform.engine.Vector3.New(0, 0, 0),
      platform.engine.Quaternion.New(0, 0, 0, 1), function(object)
        aim.component = object and object:GetComponent("view.ThrowAiming")
      end)
    return
  end
  if not aim.component or aim.done then return end
  aim.step = aim.step + 1
  local step = aim.step
  local Input = platform.engine.Input
  if step == 2 then
    aim.agent = FirstOf(1)
    if not aim.agent then aim.done = true return end
    local start = ViewOf(aim.agent)
    aim.component:StartAiming(start, platform.engine.Bounds.New(start, platform.engine.Vector3.New(1, 1, 1)), 2)
    Input.TouchDown(0, platform.engine.Vector2.New(kStickAt.x, kStickAt.y))
  elseif step >= 3 and step <= 10 then
    local k = step - 2
    Input.TouchMove(0, platform.engine.Vector2.New(kStickAt.x + 30 * k, kStickAt.y + 15 * k))
  elseif step == 11 then
    Input.TouchUp(0, platform.engine.Vector2.New(kStickAt.x + 240, kStickAt.y + 120))
  elseif step == 12 then
    aim.done = true
    local result = aim.component:EndAiming()
    Util.Say(string.format("Aim: %.2f %.2f valid %d", result.x, result.y, math.floor(result.w)))
    local target = FirstOf(2)
    if result.w < 1 or not aim.agent or not target then return end
    local arg = GameLogic.ReleaseAbilityArg.New()
    arg.target = target.entityId
    arg.position = platform.engine.Vector2.New(result.x, result.z)
    arg.direction = platform.engine.Vector2.New(1, 0)
    arg.radis = 2.5
    GameLogic.GameWorld.inputCommanInterface:ReleaseAbilityWithArg(aim.agent.entityId,
      GameLogic.ReleasableAbilityType.Ultimate, 0, arg)
    Util.Say("aimed ultimate of " .. aim.agent.entityId .. " released at the aim")
  end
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

function BattleHud.Update(stage, battle, replaying)
  if stage ~= "pve" then
    if lastLine then Util.Say("battle panel last attack line: " .. lastLine) end
    Reset()
    return
  end
  if not view.RepresentWorld.Instance or replaying then return end
  if battle == "pve" and not framed then Frame() end
  if battle == "camps" then Aim() end
  local canvas = view.BattleCanvas.Instance
  local panel = canvas and canvas.battleControlUI
  if panel then
    local line = panel:LastAttackLine()
    if line ~= "" then lastLine = line end
  end
end

return BattleHud
