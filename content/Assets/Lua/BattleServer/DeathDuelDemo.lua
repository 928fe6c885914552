-- The sample duel to the death of the battle host, under a battle log: a swordsman and an
-- archer trade a blow every half second; the archer's blows may stagger, the
-- swordsman's knock the archer down. The blow that empties the archer's HP
-- strikes it into the air; it dies, disappears after its death and the duel
-- ends. The death and the log's OnDie line are printed.
local Util = require("Framework.Util")

local DeathDuelDemo = {}

local kBlowTicks = 15
local kLastTick = 150
local swordsman = nil
local archer = nil
local logPath = nil
local whenDone = nil

local function MakeFighter(character, camp, x, maxHp)
  local config = GameLogic.AgentConfig.New()
  config.characterConfig = character
  config.properties = { [GameLogic.AgentPropertyType.MaxHp] = maxHp }
  local arg = GameLogic.CreateAgentArg.New()
  arg.camp = camp
  arg.position = platform.engine.Vector2.New(x, 0)
  return GameLogic.GameWorld.agentManager:CreateAgent(arg, config)
end

-- The first line of the log that holds `text`, read once the log is closed.
local function LogLine(text)
  local file = logPath and io.open(logPath, "r")
  if not file then
    return "no battle log"
  end
  for line in file:lines() do
    if line:find(text, 1, true) then
      file:close()
      return line
    end
  end
  file:close()
  return "no " .. text .. " line"
end

local function Blow(target, amount)
  target.damageBahavior:SetHp(target.damageBahavior:GetHp() - amount)
end

-- Begins once no log is open: one the last demo closed goes only at the end of its frame.
local starting = false

local function Begin()
  local done = whenDone
  local table = GameLogic.ConfigManager.armCategoryConfig
  GameLogic.LocalBattleLog.Open()
  logPath = GameLogic.LocalBattleLog.filePath
  local arg = GameLogic.CreateWorldArg.New()
  arg.randomSeed = 13
  arg.noRepresent = true
  if not table or not GameLogic.GameWorld.CreateAndActiveWorld(arg) then
    Util.Say("death duel: no battle")
    GameLogic.LocalBattleLog.Close()
    whenDone = nil
    done()
    return
  end
  swordsman = MakeFighter(table.armConfigs[GameLogic.WeaponType.Sword], 1, -1, 80)
  archer = MakeFighter(table.armConfigs[GameLogic.WeaponType.Arrow], 2, 1, 50)
  archer.agentEvent:RegsiterLitsener(GameLogic.AgentEvent.Die, function(died)
    Util.Say("death duel: the archer died at tick " .. GameLogic.GameWorld.worldTick)
  end, GameLogic.EventDispatcheType.Syn)
  GameLogic.GameWorld.StartWorld()
  Util.Say("death duel started: swordsman 80 HP against archer 50 HP")
end

local function Finish(why)
  Util.Say("death duel over at tick " .. GameLogic.GameWorld.worldTick .. ": " .. why)
  swordsman = nil
  archer = nil
  GameLogic.GameWorld.DestroyCurrentWorld()
  GameLogic.LocalBattleLog.Close()
end

local function Exchange()
  Blow(swordsman, 7)
  swordsman:Stiff(0.5)
  if archer.damageBahavior:GetHp() > 12 then
    Blow(archer, 12)
    archer:HitDown(0.3, 2)
  else
    archer:StrikeFly(platform.engine.Vector2.New(1, 0), 2)
    Blow(archer, 12)
  end
end

function DeathDuelDemo.Start(done)
  whenDone = done
  starting = true
end

function DeathDuelDemo.Update()
  if starting then
    if not GameLogic.LocalBattleLog.isOpen then
      starting = false
      Begin()
    end
    return
  end
  if whenDone and not swordsman and not archer then
    -- Closed at the end of the last frame: the log is on disk now.
    if logPath then
      Util.Say("death duel battle log: " .. LogLine("OnDie"))
    end
    local done = whenDone
    whenDone = nil
    done()
    return
  end
  if not swordsman then
    return
  end
  local tick = GameLogic.GameWorld.worldTick
  if archer.agentState:IsDisappeared() then
    Finish("the archer is gone")
  elseif tick >= kLastTick then
    Finish("time is up")
  elseif tick > 0 and tick % kBlowTicks == 0 and not archer.agentState:IsDead() then
    Exchange()
  end
end

return DeathDuelDemo
