// TypeID: a scene component that carries an authored number; nothing reads it
// here. Owned by its scene object.
#pragma once

#include "platform/engine/Component.h"

class TypeID : public platform::engine::Component {
 public:
  int ID = 0;
};
