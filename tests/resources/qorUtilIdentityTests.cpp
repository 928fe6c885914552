// The identity text of an object: "null" for none, an engine object's
// instance id in uppercase hexadecimal without leading zeros.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "resources/qorUtil.h"

namespace {

TEST(qorUtilIdentity, NullOrTheInstanceIdInHex) {
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  EXPECT_EQ(qor::qorUtil::GetObjMemoryAddr<platform::engine::GameObject>(nullptr), "null");
  platform::engine::GameObject* object = platform::engine::GameObject::Create("x");
  char expected[16];
  std::snprintf(expected, sizeof expected, "%X", static_cast<std::uint32_t>(object->GetInstanceID()));
  const std::string text = qor::qorUtil::GetObjMemoryAddr(object);
  EXPECT_EQ(text, expected);
  EXPECT_NE(text.front(), '0');
  const int plain = 0;
  EXPECT_FALSE(qor::qorUtil::GetObjMemoryAddr(&plain).empty());
}

}  // namespace
