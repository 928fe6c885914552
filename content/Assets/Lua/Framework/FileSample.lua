-- The sample's file work: a file saved below the persistent folder, copied
-- four times in the background, the copy counter polled each frame, then the
-- copies' checksums compared with the checksum of the saved bytes.
local Util = require("Framework.Util")

local FileSample = {}

local kCopies = 4
local U = qor.qorUtil
local folder
local data
local polling = false

function FileSample.Start()
  folder = platform.engine.Application.persistentDataPath .. "/FileSample"
  data = string.rep("file sample \0\1\2\255 ", 64)
  local source = folder .. "/source.bin"
  U.saveFile(source, data, #data)
  Util.Say("file sample: saved " .. U.getFileSize(source) .. " bytes, copying " .. kCopies .. " times")
  U.ResetCopyData()
  for i = 1, kCopies do
    U.copyFileAsync(source, folder .. "/copies/copy" .. i .. ".bin")
  end
  polling = true
end

-- Each frame until the copies are done; true once they are.
function FileSample.Poll()
  if not polling then return true end
  if U.getCopyNum() ~= 0 then return false end
  polling = false
  local crc = U.calcCRC(data, #data)
  local same = true
  for i = 1, kCopies do
    same = same and U.calcCRCByFile(folder .. "/copies/copy" .. i .. ".bin") == crc
  end
  Util.Say("file sample: copies finished " .. U.getCopyFinishedNum() .. ", error " .. tostring(U.hasCopyError()) ..
           ", calcCRCByFile equals calcCRC " .. tostring(same))
  return true
end

-- Before the flow quits: copies still running get a few more seconds.
function FileSample.Finish()
  local deadline = os.clock() + 5
  while not FileSample.Poll() and os.clock() < deadline do end
  if polling then Util.Say("file sample: " .. U.getCopyNum() .. " copies still running") end
end

return FileSample
