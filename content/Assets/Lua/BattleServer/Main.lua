-- The sample battle host: offers two battles, runs each as a headless battle
-- world for a fixed number of ticks, reports its result and quits after the last.
local Util = require("Framework.Util")

local kTicksPerBattle = 90
local battles = { 7, 11 }  -- the seed of each battle
local nextBattle = 1
local running = nil        -- the battle data of the running battle

local server = app.BattleServer.Instance

GameMain = {}

function GameMain.Start()
  Util.Say("BattleServer.Main started")
  GameMainInitFinish = true
end

function GameMain.OnApplicationQuit() end

local function StartBattle(seed)
  local arg = GameLogic.CreateWorldArg.New()
  arg.randomSeed = seed
  arg.noRepresent = true
  if not GameLogic.GameWorld.CreateAndActiveWorld(arg) then
    return nil
  end
  GameLogic.GameWorld.StartWorld()
  return "seed=" .. seed
end

server.LuaInit = function()
  return 0
end

server.LuaGetBattleData = function()
  local seed = battles[nextBattle]
  if not seed then
    return ""
  end
  nextBattle = nextBattle + 1
  running = StartBattle(seed)
  return running
end

server.LuaBattleOver = function(success, result)
  Util.Say("battle over " .. tostring(success) .. " " .. result)
  if nextBattle > #battles then
    app.GameEnvironment.Quit()
  end
end

function Update()
  if running and GameLogic.GameWorld.worldTick >= kTicksPerBattle then
    local result = running .. " ticks=" .. GameLogic.GameWorld.worldTick .. " draw=" .. GameLogic.GameWorld.GetRandom(1, 1000)
    running = nil
    GameLogic.GameWorld.DestroyCurrentWorld()
    server:OnBattleOver(true, result)
  end
end
