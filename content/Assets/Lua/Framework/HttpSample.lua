-- The sample's network work against the sample content server (its origin in
-- CLIENT_SAMPLE_SERVER): a text fetched into memory, a file fetched twice
-- (the second time the server has nothing more: done), a post with a header,
-- a picture through the URL cache twice (the second answer from the disk),
-- and a ping of the server. Answers come as numbered events.
local Util = require("Framework.Util")

local HttpSample = {}

local U = qor.qorUtil
local Cache = res.FileDownloadManager
local kObj = "HttpSample"
local origin
local pending = 0
local handlers = {}
local fileHave, fileTotal

local function Finish() pending = pending - 1 end

local function OnEvent(id, values)
  local handler = handlers[values[2]]
  if handler then handler(id, values) end
end

function handlers.OnHello(id, v)
  if id == 8 then Util.Say("http hello.json " .. v[5] .. " bytes") else Util.Say("http hello.json failed " .. tostring(v[4])) end
  Finish()
end

function handlers.OnFileProgress(_, v)
  fileHave, fileTotal = v[4], v[5]
end

function handlers.OnFileAgain(id, v)
  Util.Say(id == 8 and "file again: done" or ("file again failed " .. tostring(v[4])))
  Finish()
end

function handlers.OnFile(id, v)
  if id ~= 8 then
    Util.Say("file failed " .. tostring(v[4]))
    Finish()
    return
  end
  Util.Say("file " .. tostring(fileHave) .. " of " .. tostring(fileTotal) .. " bytes")
  U.LuaQorHttpRequestByFile(origin .. "/bytes/1048576", kObj, "OnFileAgain", kObj, "OnFileAgain", kObj,
    "OnFileProgress", 0, HttpSample.file)
end

function handlers.OnEcho(_, v)
  Util.Say("echoed " .. v[6])
  Finish()
end

function handlers.OnEchoFailed(_, v)
  Util.Say("echo failed " .. tostring(v[5]) .. " " .. tostring(v[6]))
  Finish()
end

function handlers.OnPing(_, v)
  Util.Say("ping reached " .. tostring(v[3]) .. " " .. v[4]:gsub("^.*/", ""))
  Finish()
end

local function FetchPicture()
  local url = origin .. "/sample/icon.png"
  Cache.DeleteFile(url)
  Cache.StartDownload(url, function(_, texture)
    if not texture then
      Util.Say("picture failed")
      Finish()
      return
    end
    local fromCache = false
    Cache.StartDownload(url, function(_, again) fromCache = again ~= nil end, false)
    Util.Say("picture " .. texture.width .. "x" .. texture.height
      .. (fromCache and ", again from the cache" or ", not cached"))
    Finish()
  end, false)
end

function HttpSample.Start()
  origin = os.getenv("CLIENT_SAMPLE_SERVER")
  if not origin or origin == "" then
    Util.Say("no sample server")
    return
  end
  for _, id in ipairs({7, 8, 9, 10, 12}) do Util.Listen(id, OnEvent) end

  pending = 4
  HttpSample.file = platform.engine.Application.persistentDataPath .. "/HttpSample/bytes.bin"
  U.deleteFile(HttpSample.file)
  U.luaQorHttpRequest(origin .. "/sample/hello.json", kObj, "OnHello", kObj, "OnHello", 0, 10)
  U.LuaQorHttpRequestByFile(origin .. "/bytes/1048576", kObj, "OnFile", kObj, "OnFile", kObj, "OnFileProgress", 0,
    HttpSample.file)
  U.LuaQorHttpRequestEx(1, 1, origin .. "/echo", {["X-Sample"] = "yes"}, "hello world", kObj, "OnEcho", kObj,
    "OnEchoFailed", 0, 10)
  FetchPicture()
  -- The ping's probe fetches its address over HTTP. Its time-out runs on the
  -- frames' clock, which outpaces a busy machine's answer: a generous one.
  pending = pending + 1
  U.setPingTimeout(30)
  local started = U.luaPing(origin .. "/sample/hello.json", kObj, "OnPing")
  Util.Say("ping " .. tostring(started))
  if not started then Finish() end
end

-- True once every answer came (or there is no server).
function HttpSample.Done()
  return pending <= 0
end

return HttpSample
