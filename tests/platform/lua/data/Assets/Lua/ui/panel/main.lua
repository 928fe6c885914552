-- A module that requires another through the same loader.
local util = require("ui.util")

local main = {}

function main.Greet(name)
  return util.Join("hello", name)
end

function main.Fail()
  error("panel failed")
end

return main
