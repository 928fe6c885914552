-- The authored battles of the battle host: a PVE level and a multi-camp level,
-- whose agents, abilities, buffs, triggers and camp effects all come from the
-- sample configs, fought in the sample field's scene config. Each is played to
-- game over under its own battle log while the script issues input commands 1
-- to 4 on fixed ticks; its result is printed and reported through the host's
-- OnBattleOver. Then its record is replayed into a new world of the same seed,
-- without issuing anything, and the script prints whether the replay gave the
-- same result and, byte for byte, the same battle log. A content failure (an
-- asset that does not load or is of the wrong kind) ends the sample: it is
-- said and the client quits with exit code 1. A presented run plays its live
-- battles with a view and their replays headless; it may pick the battles.
local Util = require("Framework.Util")

local AuthoredBattles = {}

local kScene = "Assets/ResourcesAb/BattleScenes/AuthoredField/.asset"
local kAssets = {
  strike = "Assets/Config/Battle/Ability/CampStrike.json",
  arrow = "Assets/Config/Battle/Ability/CampArrow.json",
  rally = "Assets/Config/Battle/Ability/CampRally.json",
  blast = "Assets/Config/Battle/Ability/CampBlast.json",
  valor = "Assets/Config/Battle/Camp/ValorCamp.json",
  lastStand = "Assets/Config/Battle/Camp/LastStandCamp.json",
  warDrum = "Assets/Config/Battle/Camp/WarDrumCamp.json",
  pveLevel = "Assets/Config/Battle/Level/AuthoredPveLevel.json",
  campsLevel = "Assets/Config/Battle/Level/AuthoredCampsLevel.json",
  summonWolf = "Assets/Config/Battle/Ability/SummonWolf.json",
  summonLevel = "Assets/Config/Battle/Level/SummonLevel.json",
  hero = "Assets/Config/Battle/Character/SampleHero.json",
  heroStrike = "Assets/Config/Battle/Ability/HeroStrike.json",
  heroRally = "Assets/Config/Battle/Ability/HeroRally.json",
}
-- The load order of the assets above; tables are read by index only.
local kAssetOrder = { "strike", "arrow", "rally", "blast", "valor", "lastStand", "warDrum", "pveLevel", "campsLevel",
  "summonWolf", "summonLevel", "hero", "heroStrike", "heroRally" }
-- Updates to wait for the assets before giving up.
local kLoadUpdates = 300
-- Game over leaves a second for the releases under way; after two the battle
-- has long been still, whatever the frame time, so ending there logs nothing more.
local kTicksAfterGameOver = 60

local loaded = {}
local sceneConfig = nil
local waited = 0
local whenDone = nil
local battleIndex = 0
local phase = nil     -- "open", "running", "closing" or nil
local running = nil   -- the live or replayed battle under way
local played = nil    -- the live battle once over: { result, record, log }
local presented = false
local only = nil      -- the names of the battles to play, or nil for all

-- The abilities of each kind of fighter, by weapon type.
local function AbilitiesOf(weapon)
  if weapon == GameLogic.WeaponType.Arrow then
    return { "arrow", "blast" }
  end
  return { "strike", "rally", "blast" }
end

local function FighterConfig(weapon, maxHp, attack)
  local config = GameLogic.AgentConfig.New()
  config.characterConfig = GameLogic.ConfigManager.armCategoryConfig.armConfigs[weapon]
  -- The field is larger than sight: the fighters find each other anywhere in it.
  config.viewDistance = 30
  config.properties = {
    [GameLogic.AgentPropertyType.MaxHp] = maxHp,
    [GameLogic.AgentPropertyType.Attack] = attack,
    [GameLogic.AgentPropertyType.MoveSpeed] = 2,
    [GameLogic.AgentPropertyType.AttackInterval] = 0.8,
    [GameLogic.AgentPropertyType.HitRate] = 0.9,
    [GameLogic.AgentPropertyType.CritRate] = 0.15,
    [GameLogic.AgentPropertyType.CritDamage] = 1.8,
    [GameLogic.AgentPropertyType.Defense] = 60,
  }
  return config
end

local function Learn(agent, abilities)
  abilities = abilities or AbilitiesOf(agent.armCategory.weaponType)
  for i = 1, #abilities do
    agent.abilityManager:LearnReleasableAbility(loaded[abilities[i]])
  end
end

-- The sample hero: a swordsman to the logic, whose own character, skills and
-- resource ids differ only in what the view shows (its composed body, its
-- skills' animation and effect clips), so every battle log stays the same.
local function HeroConfig(maxHp, attack)
  local config = FighterConfig(GameLogic.WeaponType.Sword, maxHp, attack)
  config.characterConfig = loaded.hero
  local E = body.BodyElementDefine
  config.gender = 0
  config.representRes = {
    [E.tou_mianbu] = 1, [E.tou_huawen] = 2, [E.tou_zui] = 2, [E.shen_yifu] = 1,
    [E.qshou_shou_yifu] = 2, [E.hshou_shou_yifu] = 2,
  }
  return config
end
local kHeroAbilities = { "heroStrike", "heroRally", "blast" }

local function Tick()
  return GameLogic.GameWorld.worldTick
end

-- The first agent of the camp that is still alive, or nil.
local function FirstAlive(camp)
  local agents = GameLogic.GameWorld.agentManager:GetAgentsWithCamp(camp)
  for i = 1, #agents do
    if not agents[i].agentState:IsDead() then return agents[i] end
  end
  return nil
end

local function Ultimate(agent)
  return agent and GameLogic.GameWorld.inputCommanInterface:ReleaseAbility(agent.entityId,
    GameLogic.ReleasableAbilityType.Ultimate, 0, false)
end

local function AimedUltimate(agent, target)
  if not agent or not target then return end
  local arg = GameLogic.ReleaseAbilityArg.New()
  arg.target = target.entityId
  arg.position = target.position
  arg.direction = platform.engine.Vector2.New(1, 0)
  arg.radis = 2.5
  GameLogic.GameWorld.inputCommanInterface:ReleaseAbilityWithArg(agent.entityId,
    GameLogic.ReleasableAbilityType.Ultimate, 0, arg)
end

local function Finish(agent)
  if agent then GameLogic.GameWorld.inputCommanInterface:FinishCurrentBehavior(agent.entityId) end
end

local function Gold(camp, value)
  GameLogic.GameWorld.inputCommanInterface:AddGold(camp, value)
end

-- The PVE battle: three heroes of camp 0 against the four raiders the level
-- asset sends; the level ends it when one side is gone or after 60 s.
local function StartPve(battle, arg)
  local config = GameLogic.PVELevelConfig.New()
  config.killAllToWin = true
  config.timeLimitation = 60
  local level = GameLogic.PVELevel.CreateLevel(arg, config, loaded.pveLevel)
  if not level then return nil end
  level.gameOverEvent:Add(function(win) battle.overTick = Tick() end)
  GameLogic.GameWorld.AddCampEffect(0, loaded.valor)
  GameLogic.GameWorld.AddCampEffect(0, loaded.warDrum)
  GameLogic.GameWorld.AddCampEffect(1, loaded.lastStand)
  local heroes = {
    { GameLogic.WeaponType.Sword, -4, -1 }, { GameLogic.WeaponType.Sword, -4, 1 }, { GameLogic.WeaponType.Arrow, -5.5, 0 },
  }
  for i = 1, #heroes do
    local where = GameLogic.CreateAgentArg.New()
    where.camp = 0
    where.position = platform.engine.Vector2.New(heroes[i][2], heroes[i][3])
    -- The first is the sample hero.
    local config = i == 1 and HeroConfig(320, 30) or FighterConfig(heroes[i][1], 320, 30)
    Learn(GameLogic.GameWorld.agentManager:CreateAgent(where, config), i == 1 and kHeroAbilities or nil)
  end
  battle.result = function()
    return string.format("pve isWin=%s players=%d enemies=%d over at tick %d", tostring(level.isWin),
      level.playerCount, level.enemyCount, battle.overTick)
  end
  return level, { FighterConfig(GameLogic.WeaponType.Sword, 220, 20), FighterConfig(GameLogic.WeaponType.Arrow, 150, 22) }
end

-- The multi-camp battle: three camps of three from the level asset. The level
-- leaves the end to the script: it ends when one camp is left, or after 60 s.
local function StartCamps(battle, arg)
  local config = GameLogic.MultipleCampLevelConfig.New()
  config.timeLimitation = 60
  local level = GameLogic.MultipleCampLevel.CreateLevel(arg, config, loaded.campsLevel)
  if not level then return nil end
  local alive = { 1, 2, 3 }
  local gone = ""
  local function End()
    if level.gameOver then return end
    battle.overTick = Tick()
    level:GameOver()
  end
  level.CampDieEvent:Add(function(camp)
    local left = {}
    for i = 1, #alive do
      if alive[i] ~= camp then left[#left + 1] = alive[i] end
    end
    alive = left
    gone = gone .. " " .. camp
    if #alive <= 1 then End() end
  end)
  level.TimeOutEvent:Add(End)
  GameLogic.GameWorld.AddCampEffect(1, loaded.valor)
  GameLogic.GameWorld.AddCampEffect(2, loaded.lastStand)
  GameLogic.GameWorld.AddCampEffect(3, loaded.warDrum)
  battle.result = function()
    return string.format("camps winner=%s gone%s over at tick %d", tostring(alive[1]), gone, battle.overTick)
  end
  return level, { FighterConfig(GameLogic.WeaponType.Sword, 200, 22), FighterConfig(GameLogic.WeaponType.Arrow, 140, 24) }
end

-- The summon battle: a summoner and an archer of camp 0 against the three
-- raiders the level asset sends. The level's own effect blesses every agent
-- that joins the battle from its first tick on, the summoner's skill calls
-- wolves whose agent configuration is authored in the skill, and the level
-- ends it when one side is gone or after 40 s.
local function StartSummon(battle, arg)
  local config = GameLogic.PVELevelConfig.New()
  config.killAllToWin = true
  config.timeLimitation = 40
  local level = GameLogic.PVELevel.CreateLevel(arg, config, loaded.summonLevel)
  if not level then return nil end
  level.gameOverEvent:Add(function(win) battle.overTick = Tick() end)
  local summoner = GameLogic.CreateAgentArg.New()
  summoner.camp = 0
  summoner.position = platform.engine.Vector2.New(-4, 0)
  local agent = GameLogic.GameWorld.agentManager:CreateAgent(summoner, FighterConfig(GameLogic.WeaponType.Sword, 300, 24))
  agent.abilityManager:LearnReleasableAbility(loaded.strike)
  agent.abilityManager:LearnReleasableAbility(loaded.summonWolf)
  local archer = GameLogic.CreateAgentArg.New()
  archer.camp = 0
  archer.position = platform.engine.Vector2.New(-5.5, 1)
  Learn(GameLogic.GameWorld.agentManager:CreateAgent(archer, FighterConfig(GameLogic.WeaponType.Arrow, 160, 22)))
  -- Every summoned agent seen while the battle runs, by entity id.
  local seen = {}
  local summoned = 0
  battle.watch = function()
    local agents = GameLogic.GameWorld.agentManager:GetAllAgentsList()
    for i = 1, #agents do
      local id = agents[i].entityId
      if agents[i].agentState.isSummoned and not seen[id] then
        seen[id] = true
        summoned = summoned + 1
      end
    end
  end
  battle.result = function()
    return string.format("summon isWin=%s players=%d enemies=%d summoned=%d over at tick %d", tostring(level.isWin),
      level.playerCount, level.enemyCount, summoned, battle.overTick)
  end
  return level, { FighterConfig(GameLogic.WeaponType.Sword, 260, 20), FighterConfig(GameLogic.WeaponType.Arrow, 170, 22) }
end

-- Each battle: its seed, its level and its commands, issued once in the
-- first frame at or after their (even) tick. Frames of 0.1 s run two ticks, so
-- even ticks are seen whatever the frame time.
local kBattles = {
  {
    name = "pve", seed = 31, start = StartPve,
    commands = {
      { tick = 30, issue = function() Gold(0, 100) end },
      { tick = 60, issue = function() Ultimate(FirstAlive(0)) end },
      { tick = 90, issue = function() Finish(FirstAlive(1)) end },
      { tick = 120, issue = function() AimedUltimate(FirstAlive(0), FirstAlive(1)) end },
    },
  },
  {
    name = "camps", seed = 37, start = StartCamps,
    commands = {
      { tick = 40, issue = function() Gold(2, 50) end },
      { tick = 70, issue = function() Ultimate(FirstAlive(1)) end },
      { tick = 100, issue = function() AimedUltimate(FirstAlive(3), FirstAlive(2)) end },
      { tick = 130, issue = function() Finish(FirstAlive(2)) end },
    },
  },
  {
    name = "summon", seed = 41, start = StartSummon,
    commands = {
      { tick = 50, issue = function() Gold(0, 30) end },
    },
  },
}

-- A new world of the battle under its own battle log; `record` is the record
-- to replay, or nil for the live battle.
local function StartBattle(record)
  local plan = kBattles[battleIndex]
  GameLogic.LocalBattleLog.Open()
  local arg = GameLogic.CreateWorldArg.New()
  arg.randomSeed = plan.seed
  -- A replay checks the record against the log alone: it needs no view.
  arg.noRepresent = not presented or record ~= nil
  if record then arg.inputComds = record end
  local battle = { plan = plan, nextCommand = 1, replaying = record ~= nil, log = GameLogic.LocalBattleLog.filePath }
  local level, agentList = plan.start(battle, arg)
  if not level or not level.createAgentBehavior then
    Util.Say("authored " .. plan.name .. ": no level")
    GameLogic.GameWorld.DestroyCurrentWorld()
    GameLogic.LocalBattleLog.Close()
    return nil
  end
  local spawner = level.createAgentBehavior
  spawner:SetCreateAgentList(agentList)
  spawner.currentAgentCountLimit = level.createAgentCountLimit
  spawner.CreateAgentInLevelEvent:Add(function(agent) Learn(agent) end)
  GameLogic.GameWorld.StartWorld()
  return battle
end

local function ReadFile(path)
  local file = path and io.open(path, "rb")
  if not file then return nil end
  local text = file:read("a")
  file:close()
  return text
end

local function CountDraws(text)
  local draws = 0
  for _ in text:gmatch("GetRandom") do draws = draws + 1 end
  return draws
end

local function Chosen(plan)
  if not only then return true end
  for i = 1, #only do
    if only[i] == plan.name then return true end
  end
  return false
end

local function NextBattle()
  battleIndex = battleIndex + 1
  while battleIndex <= #kBattles and not Chosen(kBattles[battleIndex]) do
    battleIndex = battleIndex + 1
  end
  if battleIndex > #kBattles then
    GameLogic.GameScene.activedScene.sceneConfig = nil
    local done = whenDone
    whenDone = nil
    phase = nil
    done()
    return
  end
  played = nil
  phase = "open"
end

-- Ends the battle under way: its world goes now, its log at the end of the frame.
local function EndBattle()
  local battle = running
  running = nil
  battle.record = GameLogic.GameWorld.inputCmdProcessor:GetCommandRecordsJson()
  battle.text = battle.result()
  GameLogic.GameWorld.DestroyCurrentWorld()
  GameLogic.LocalBattleLog.Close()
  phase = "closing"
  return battle
end

-- The live battle is over: print and report it, then replay its record.
local function Played(battle)
  local name = battle.plan.name
  Util.Say("authored " .. name .. " result: " .. battle.text)
  Util.Say("authored " .. name .. " battle log " .. tostring(battle.log))
  Util.Say("authored " .. name .. " record " .. battle.record)
  -- The battle host hears of it; the game client has none.
  local server = app.BattleServer.Instance
  if server then server:OnBattleOver(true, "authored " .. name .. " " .. battle.text) end
  played = battle
end

local function Replayed(battle)
  local name = battle.plan.name
  local first, second = ReadFile(played.log), ReadFile(battle.log)
  local sameLog = first ~= nil and first == second
  Util.Say("authored " .. name .. " replay battle log " .. tostring(battle.log))
  Util.Say(string.format("authored %s replay: same result %s, same battle log %s (%d draws)", name,
    tostring(battle.text == played.text), tostring(sameLog), first and CountDraws(first) or 0))
  NextBattle()
end

local function LoadAll()
  waited = 1
  GameLogic.ConfigManager.LoadConfig(kScene, function(config)
    sceneConfig = config
  end)
  for i = 1, #kAssetOrder do
    local key = kAssetOrder[i]
    GameLogic.ConfigManager.LoadConfig(kAssets[key], function(config)
      if not config then
        Util.Say("authored battles: " .. kAssets[key] .. " did not load")
        return
      end
      loaded[key] = config
    end)
  end
end

local function AllLoaded()
  for i = 1, #kAssetOrder do
    if not loaded[kAssetOrder[i]] then return false end
  end
  return sceneConfig ~= nil
end

-- The battle under way goes with its log; nothing runs afterwards.
local function Fail(message)
  phase = nil
  waited = 0
  whenDone = nil
  running = nil
  pcall(GameLogic.GameWorld.DestroyCurrentWorld)
  if GameLogic.LocalBattleLog.isOpen then pcall(GameLogic.LocalBattleLog.Close) end
  Util.Fail("authored battles", message)
end

-- Loads the configs and plays the battles; `done` runs once they are over.
-- `options.presented` shows the live battles, `options.only` lists the
-- battles to play (all of them without it).
function AuthoredBattles.Start(done, options)
  options = options or {}
  presented = options.presented == true
  only = options.only
  battleIndex = 0
  whenDone = done
  if not GameLogic.ConfigManager.armCategoryConfig or not GameLogic.GameScene.activedScene then
    Fail("no arm category table or no scene")
    return
  end
  LoadAll()
end

local function Waiting()
  waited = waited + 1
  if AllLoaded() then
    waited = 0
    GameLogic.GameScene.activedScene.sceneConfig = sceneConfig
    Util.Say("authored battles in scene " .. sceneConfig.sceneAsset)
    NextBattle()
  elseif waited > kLoadUpdates then
    Fail("the configs did not load")
  end
end

local function Run(battle)
  if battle.watch then battle.watch() end
  local tick = Tick()
  local command = battle.plan.commands[battle.nextCommand]
  if not battle.replaying and command and tick >= command.tick then
    command.issue()
    battle.nextCommand = battle.nextCommand + 1
  end
  -- The end waits for an even tick, which frames of every length see.
  local endTick = battle.overTick and battle.overTick + kTicksAfterGameOver
  if endTick and tick >= endTick + endTick % 2 then
    local over = EndBattle()
    if over.replaying then
      running = over
    else
      Played(over)
    end
  end
end

local function Step()
  if waited > 0 then
    Waiting()
  elseif phase == "running" then
    Run(running)
  elseif phase == "closing" then
    -- The log closed at the end of the last frame: its file is whole now.
    if running then
      local replayed = running
      running = nil
      Replayed(replayed)
    elseif not GameLogic.LocalBattleLog.isOpen then
      phase = "open"
    end
  elseif phase == "open" and not GameLogic.LocalBattleLog.isOpen then
    running = StartBattle(played and played.record or nil)
    if running then
      phase = "running"
      Util.Say("authored " .. running.plan.name .. (played and " replay" or "") .. " started, seed " .. running.plan.seed)
    else
      NextBattle()
    end
  end
end

-- The battle under way: its name and whether it is a replay; nil between battles.
function AuthoredBattles.Running()
  if phase ~= "running" or not running then return nil end
  return running.plan.name, running.replaying
end

function AuthoredBattles.Update()
  local ok, failure = pcall(Step)
  if not ok then Fail(failure) end
end

return AuthoredBattles
