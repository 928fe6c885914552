// The engine's rectangle lives with the rest of its maths; this header keeps
// the short include for the texture and sprite code.
#pragma once

#include "platform/engine/EngineMath.h"
