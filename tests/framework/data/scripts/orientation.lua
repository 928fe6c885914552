-- The orientation helpers the scripts may call. Results go to `results` for
-- the test to compare with the program's own answers.
local cs = fw.CoordinateSystem2D
local Vector2 = platform.engine.Vector2
local Vector3 = platform.engine.Vector3
local Quaternion = platform.engine.Quaternion
results = {}

local heading = cs.DgreeToRotation(30)
results.s, results.c = heading.s, heading.c

local v = Vector2.New(2, 1)
local byRotation = cs.rotate(heading, v)
local byDegree = cs.rotate(30, v)
assert(byRotation.x == byDegree.x and byRotation.y == byDegree.y, "both forms of rotate agree")
results.rx, results.ry = byRotation.x, byRotation.y

local flat = Vector3.New(1, 2, 3):ToFloat2()
assert(flat.x == 1 and flat.y == 3)

local q = cs.To2DQuaternion(heading)
results.qz, results.qw = q.z, q.w
local turn = cs.RotateTo(Vector2.New(-1, 1))
results.tz, results.tw = turn.z, turn.w
local back = Quaternion.New(0, 0.38268343, 0, 0.92387953):ToRotation2()
results.bs, results.bc = back.s, back.c

local Camp = { Red = 1, Blue = 2 }
assert(fw.TypeUtil.ToInt(Camp.Blue) == 2)
assert(fw.TypeUtil.ToEnum(Camp, 7) == 7, "any code is accepted")
assert(not pcall(fw.TypeUtil.ToInt, 1.5))

local ok, message = pcall(cs.rotate, "left", v)
assert(not ok and message:find("fw.rotation2 or number expected", 1, true), message)

-- The rest of the helpers stay in the program.
assert(fw.FloatUtil == nil and cs.ToVector3 == nil and cs.ToRotation == nil)
