// The soft restart: placed in a scene of its own, it tears the running client
// down over a fixed number of frames and then loads the start scene again, so
// that updated content and scripts take effect without a new process. Frame
// 3 destroys the kept objects (the tweening library's holder and inactive
// ones spared) and clears the managers; frame 4 disposes the Lua host; frame
// 10 clears resources and bundles; frame 21 and later unload unused assets
// and load m_ContentLoadScene. Frames 4 and 10 act only on live managers,
// creating none. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"

namespace app {

class UpdateClear : public platform::engine::Component {
 public:
  std::int32_t m_nTime = 0;
  std::string m_ContentLoadScene = "Preload";

 protected:
  void Update() override;

 private:
  void TearDown();
};

}  // namespace app
