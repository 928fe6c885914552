// The visual an area action plays over its region: one kind of the effect
// records, declared with the others.
#pragma once

#include "presentation/config/EffectVfx.h"
