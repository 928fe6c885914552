-- The debug tools on a test battle of their own (unpresented, never recorded
-- or compared): the test panels put an agent in by the battle's draws, double
-- the speed, kill every agent and turn the speed back; then the game-master
-- hot keys reach handlers defined here, one kind having none. Prints each
-- step and calls back when done. Called each frame while it runs.
local Util = require("Framework.Util")

local DebugTools = {}

local kPanels = "Assets/ResourcesAb/UI/Battle/TestPanels.prefab"
-- Frames for the panels' two-step start before they are pressed.
local kStartFrames = 3

local whenDone = nil
local panels = nil
local frames = 0
local step = 0

local function StartBattle()
  local table = GameLogic.ConfigManager.armCategoryConfig
  local arg = GameLogic.CreateWorldArg.New()
  arg.randomSeed = 9
  arg.noRepresent = true
  local rules = GameLogic.PVELevelConfig.New()
  rules.endless = true
  local level = table and GameLogic.PVELevel.CreateLevel(arg, rules, GameLogic.LevelConfigAsset.New())
  if not level then return false end
  local config = GameLogic.AgentConfig.New()
  config.characterConfig = table.armConfigs[GameLogic.WeaponType.Sword]
  config.properties = { [GameLogic.AgentPropertyType.MaxHp] = 100 }
  local where = GameLogic.CreateAgentArg.New()
  where.camp = 1
  GameLogic.GameWorld.agentManager:CreateAgent(where, config)
  GameLogic.GameWorld.StartWorld()
  return true
end

local function HotKeys()
  LuaGmCommandInterface = {
    OnSingleKeyUp = function(key) Util.Say("gm key up " .. key) end,
    OnCombCtrlKeyUp = function(key) Util.Say("gm ctrl key up " .. key) end,
  }
  view.LuaGmCommandInterface.OnSingleKeyUp(96)
  view.LuaGmCommandInterface.OnCombCtrlKeyUp(100)
  -- No handler for this kind: nothing happens.
  view.LuaGmCommandInterface.OnCombAltKeyUp(101)
  LuaGmCommandInterface = nil
  view.LuaGmCommandInterface.Clear()
end

local function Finish()
  if panels and panels.object then panels.object:SetActive(false) end
  panels = nil
  step = 0
  if GameLogic.GameWorld.agentManager then GameLogic.GameWorld.DestroyCurrentWorld() end
  HotKeys()
  whenDone()
end

function DebugTools.Start(done)
  whenDone = done
  frames = 0
  step = 0
  if not StartBattle() then
    Util.Say("debug tools: no level")
    Finish()
    return
  end
  panels = {}
  res.ResourceLoader.Instantiate(kPanels, platform.engine.Vector3.New(0, 0, 0),
    platform.engine.Quaternion.New(0, 0, 0, 1), function(object)
      if not object then
        Util.Say("debug tools: " .. kPanels .. " did not load")
        Finish()
        return
      end
      panels.object = object
      panels.control = object:GetComponent("view.TestBattleControlPanel")
      panels.agents = object:GetComponent("view.TestCreateAgentPanelUI")
      step = 1
    end)
end

local function Alive()
  local alive, all = 0, 0
  for _, agent in ipairs(GameLogic.GameWorld.agentManager:GetAllAgentsList()) do
    all = all + 1
    if not agent.agentState:IsDead() then alive = alive + 1 end
  end
  return alive, all
end

function DebugTools.Update()
  if step == 0 then return end
  frames = frames + 1
  if step == 1 then
    if frames < kStartFrames then return end
    local agent = panels.agents:CreateAgent()
    if agent then
      Util.Say(string.format("test panel agent %d at (%.0f, %.0f)", agent.entityId, agent.position.x, agent.position.y))
    end
    panels.control:TurnSpeed()
    Util.Say("test panel speed " .. panels.control.speedLabel .. " steps " .. GameLogic.GameWorld.updateStepCount)
    step = 2
  elseif step == 2 then
    -- A frame later: the battle lists an agent from the tick after its creation.
    panels.control:KillAll()
    step = 3
  elseif step == 3 then
    local alive, all = Alive()
    Util.Say("test panel kill all leaves " .. alive .. " of " .. all)
    panels.control:TurnSpeed()
    Util.Say("test panel speed " .. panels.control.speedLabel .. " steps " .. GameLogic.GameWorld.updateStepCount)
    Finish()
  end
end

return DebugTools
