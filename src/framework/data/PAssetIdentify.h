// PAssetIdentify: a scene component that only marks the object it sits on.
// Owned by its scene object.
#pragma once

#include "platform/engine/Component.h"

class PAssetIdentify : public platform::engine::Component {};
