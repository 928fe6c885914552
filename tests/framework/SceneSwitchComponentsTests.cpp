// The two small scene components of the framework: the post-processing switch
// takes the main camera's volume on and off with its own life, and the
// notification entry is the last one made and never answers.
#include <gtest/gtest.h>

#include <memory>

#include "framework/NotificationWrap.h"
#include "framework/ProcessVolumeStarter.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Volume.h"

namespace {

using platform::engine::GameObject;
using platform::engine::Volume;

class SceneSwitchTest : public ::testing::Test {
 protected:
  // A camera object, tagged as the main one or not, with a disabled volume on a child.
  Volume* CameraWithVolume(const char* tag) {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag(tag);
    camera->AddComponent<platform::engine::Camera>();
    GameObject* child = GameObject::Create("PostProcess");
    child->SetParent(camera);
    auto* volume = child->AddComponent<Volume>();
    volume->SetEnabled(false);
    return volume;
  }
  void EndFrame() { engine.RunFrame(0.02f); }

  platform::engine::Engine engine{std::make_unique<platform::engine::VirtualClock>()};
};

TEST_F(SceneSwitchTest, TheStarterEnablesTheMainCamerasVolumeForItsLife) {
  Volume* volume = CameraWithVolume(fw::ProcessVolumeStarter::kMainCameraTag);
  auto* starter = GameObject::Create("starter")->AddComponent<fw::ProcessVolumeStarter>();
  EXPECT_EQ(starter->volume(), volume);
  EXPECT_TRUE(volume->enabled());
  platform::engine::Object::Destroy(starter->gameObject());
  EndFrame();
  EXPECT_FALSE(volume->enabled());
}

TEST_F(SceneSwitchTest, WithoutAMainCameraTheStarterTakesNothing) {
  Volume* volume = CameraWithVolume("Untagged");
  auto* starter = GameObject::Create("starter")->AddComponent<fw::ProcessVolumeStarter>();
  EXPECT_EQ(starter->volume(), nullptr);
  EXPECT_FALSE(volume->enabled());
  platform::engine::Object::Destroy(starter->gameObject());
  EndFrame();
}

TEST_F(SceneSwitchTest, AVolumeGoneBeforeTheStarterIsLeftAlone) {
  Volume* volume = CameraWithVolume(fw::ProcessVolumeStarter::kMainCameraTag);
  auto* starter = GameObject::Create("starter")->AddComponent<fw::ProcessVolumeStarter>();
  platform::engine::Object::Destroy(volume->gameObject());
  EndFrame();
  EXPECT_EQ(starter->volume(), nullptr);
  platform::engine::Object::Destroy(starter->gameObject());
  EndFrame();
}

TEST_F(SceneSwitchTest, TheNotificationEntryIsTheLastMadeAndNeverAnswers) {
  EXPECT_EQ(fw::NotificationWrap::GetInstance(), nullptr);
  GameObject::Create("first")->AddComponent<fw::NotificationWrap>();
  auto* last = GameObject::Create("last")->AddComponent<fw::NotificationWrap>();
  EXPECT_EQ(fw::NotificationWrap::GetInstance(), last);
  bool answered = false;
  last->RequestAuthorization([&answered](bool) { answered = true; });
  for (int i = 0; i < 3; ++i) EndFrame();
  EXPECT_FALSE(answered);
}

}  // namespace
