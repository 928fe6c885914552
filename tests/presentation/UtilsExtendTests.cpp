/*
 * Checks that asking twice for a component yields the same single instance, that a null object is
 * refused with one log entry, and that marking an object as temporary sets its hide flags.
 */
#include "presentation/UtilsExtend.h"

#include <gtest/gtest.h>

#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace {

using namespace platform::engine;

struct Marker : Component {};

TEST(UtilsExtend, GetOrAddComponentAddsOnceAndRefusesAMissingObject) {
  Engine engine(std::make_unique<VirtualClock>());
  GameObject* obj = GameObject::Create("host");
  Marker* first = view::UtilsExtend::GetOrAddComponent<Marker>(obj);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(view::UtilsExtend::GetOrAddComponent<Marker>(obj), first);
  EXPECT_EQ(obj->GetComponents<Marker>().size(), 1u);

  // Capturing starts only now, so the single entry counted below must come from the null call.
  LogCapture capture;
  EXPECT_EQ(view::UtilsExtend::GetOrAddComponent<Marker>(nullptr), nullptr);
  ASSERT_EQ(capture.Entries().size(), 1u);
  EXPECT_NE(capture.Entries()[0].message.find("missing"), std::string::npos);

  SceneNodeUtil::MakeTempObject(*obj);
  EXPECT_EQ(static_cast<int>(obj->hideFlags()), 20);
}

}  // namespace
