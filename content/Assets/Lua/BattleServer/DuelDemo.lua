-- The sample duel of the battle host: a swordsman with
-- the authored abilities Slash (a normal attack) and Cleave (a small skill)
-- against an archer with Shot and Volley, both left to their AI for 30 s of
-- game time with the battle log on. It prints each release as it starts, and
-- the battle log echoes every decision; then it ends the battle and calls back.
local Util = require("Framework.Util")

local DuelDemo = {}

local kAbilities = {
  "Assets/Config/Battle/Ability/DuelSlash.json",
  "Assets/Config/Battle/Ability/DuelCleave.json",
  "Assets/Config/Battle/Ability/DuelShot.json",
  "Assets/Config/Battle/Ability/DuelVolley.json",
}
local kTicks = 900
local kLoadUpdates = 300

local loaded = {}        -- the ability configs by address, as they arrive
local waited = 0         -- updates spent waiting for the loads
local duelists = nil     -- the two sides while the duel runs
local whenDone = nil

local function MakeDuelist(character, camp, x, abilities)
  local config = GameLogic.AgentConfig.New()
  config.characterConfig = character
  -- The host's scene has no bounds: the duelists find each other by sight.
  config.viewDistance = 20
  config.properties = {
    [GameLogic.AgentPropertyType.MaxHp] = 200,
    [GameLogic.AgentPropertyType.MoveSpeed] = 2,
    [GameLogic.AgentPropertyType.AttackInterval] = 0.8,
  }
  local arg = GameLogic.CreateAgentArg.New()
  arg.camp = camp
  arg.position = platform.engine.Vector2.New(x, 0)
  local agent = GameLogic.GameWorld.agentManager:CreateAgent(arg, config)
  for _, address in ipairs(abilities) do
    agent.abilityManager:LearnReleasableAbility(loaded[address])
  end
  return { agent = agent, lastRelease = -1 }
end

local function StartDuel()
  local table = GameLogic.ConfigManager.armCategoryConfig
  local arg = GameLogic.CreateWorldArg.New()
  arg.randomSeed = 21
  arg.noRepresent = true
  local config = GameLogic.PVELevelConfig.New()
  config.endless = true
  if not GameLogic.PVELevel.CreateLevel(arg, config, GameLogic.LevelConfigAsset.New()) then
    Util.Say("duel demo: no level")
    whenDone()
    return
  end
  GameLogic.LocalBattleLog.Open()
  local characters = table.armConfigs
  duelists = {
    MakeDuelist(characters[GameLogic.WeaponType.Sword], 1, -4, { kAbilities[1], kAbilities[2] }),
    MakeDuelist(characters[GameLogic.WeaponType.Arrow], 2, 4, { kAbilities[3], kAbilities[4] }),
  }
  GameLogic.GameWorld.StartWorld()
  Util.Say("duel demo started: Slash and Cleave against Shot and Volley for 30 s")
end

local function LoadAbilities()
  waited = 1
  for _, address in ipairs(kAbilities) do
    GameLogic.ConfigManager.LoadConfig(address, function(config)
      if not config then
        Util.Say("duel demo: " .. address .. " is not an ability")
        return
      end
      loaded[address] = config
    end)
  end
end

-- Starts the duel once the abilities are there; `done` runs once it is over.
function DuelDemo.Start(done)
  whenDone = done
  if not GameLogic.ConfigManager.armCategoryConfig then
    Util.Say("duel demo: no arm category table")
    done()
    return
  end
  LoadAbilities()
end

local function AllLoaded()
  for _, address in ipairs(kAbilities) do
    if not loaded[address] then return false end
  end
  return true
end

-- A release is new when its start time moved on.
local function SayReleases(tick)
  for _, side in ipairs(duelists) do
    local ability = side.agent.releaseAbilityBehavior.currentReleasableAbility
    if ability and ability.isReleasing and ability.lastReleaseTime ~= side.lastRelease then
      side.lastRelease = ability.lastReleaseTime
      Util.Say(string.format("duel demo tick %d: agent %d releases %s at (%.3f, %.3f)", tick, side.agent.entityId,
        ability.config.abilityName, side.agent.position.x, side.agent.position.y))
    end
  end
end

function DuelDemo.Update()
  if waited > 0 then
    waited = waited + 1
    if AllLoaded() then
      waited = 0
      StartDuel()
    elseif waited > kLoadUpdates then
      waited = 0
      Util.Say("duel demo: the abilities did not load")
      whenDone()
    end
    return
  end
  if not duelists then
    return
  end
  local tick = GameLogic.GameWorld.worldTick
  SayReleases(tick)
  if tick >= kTicks then
    duelists = nil
    GameLogic.LocalBattleLog.Close()
    GameLogic.GameWorld.DestroyCurrentWorld()
    Util.Say("duel demo over")
    whenDone()
  end
end

return DuelDemo
