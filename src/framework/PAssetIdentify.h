// Marks an object as made by its owner at run time (the rich text's inline
// pictures), so that the owner can find and remove exactly those again.
// No fields, no behaviour. Engine component; main thread.
#pragma once

#include "framework/data/TypeKey.h"
#include "platform/engine/Component.h"

namespace fw {

class PAssetIdentify final : public platform::engine::Component {};

}  // namespace fw

FW_TYPE_KEY(fw::PAssetIdentify, "PAssetIdentify");
