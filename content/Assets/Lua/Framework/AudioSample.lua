-- The presented battles' sound: the journal begins with the field, and after
-- the PVE battle the player's settings change, the panel's music opens and
-- closes, a named one-shot and a sound track play, and the journal is
-- written and counted. Nothing is heard; the journal is what a player would.
local Util = require("Framework.Util")

local AudioSample = {}

local kTrackFrames = 20
local kSettleFrames = 40

local frames = 0
local stage = nil   -- "track", "settle" or nil
local track = nil
local whenDone = nil

local function JournalPath()
  return platform.engine.Application.persistentDataPath .. "/audio_journal.txt"
end

local function Finish()
  stage = nil
  local journal = platform.engine.AudioJournal
  local path = JournalPath()
  local written = journal.Write(path)
  Util.Say("presented pve sound: " .. journal.Count("post") .. " posts, "
    .. (journal.Count("play") + journal.Count("oneshot")) .. " plays, "
    .. journal.Count("refused") .. " refused, " .. journal.LoopCount() .. " loops")
  Util.Say("presented pve sound journal " .. tostring(written) .. " " .. path)
  whenDone()
end

function AudioSample.Begin()
  platform.engine.AudioJournal.Clear()
end

function AudioSample.Start(done)
  whenDone = done
  local manager = view.AudioManager
  manager.SetMusicVolume(0.6)
  manager.SetSfxMute(1)
  local panelObject = platform.engine.GameObject.Find("Panel")
  local panel = panelObject and panelObject:GetComponent("MusicTurntable")
  if panel then
    panel:OnOpen()
    Util.Say("presented pve sound: music level " .. manager.CurrentMusicLevel() .. " with the panel open")
    panel:OnClose()
  end
  Util.Say("presented pve sound: music level " .. manager.CurrentMusicLevel() .. " with the panel closed")
  local wrap = view.SoundWrap.Instance
  if not wrap then
    Util.Fail("presented pve sound", "no sound wrapper")
    Finish()
    return
  end
  wrap:PlayOneShot("click")
  local found = wrap.transform:Find("ClickTrack")
  track = found and found.gameObject
  if track then track:SetActive(true) end
  frames = 0
  stage = "track"
end

function AudioSample.Update()
  if not stage then return end
  frames = frames + 1
  if stage == "track" and frames >= kTrackFrames then
    if track then track:SetActive(false) end
    frames = 0
    stage = "settle"
  elseif stage == "settle" and frames >= kSettleFrames then
    Finish()
  end
end

return AudioSample
