// The body controller as the scripts drive it, through a real interpreter:
// profession templates made from the catalog, gene texts, merge requests
// against a busy manager, preview animations and their label, and whole-skin
// switches.
#include <gtest/gtest.h>

#include "body/BodyDataCtrl.h"
#include "body/BodyFixture.h"
#include "body/BodyLua.h"
#include "platform/engine/SceneFile.h"
#include "platform/lua/LuaEnv.h"
#include "support/ScriptFixture.h"

namespace body {
namespace {

using platform::engine::GameObject;
namespace fs = std::filesystem;
using platform::engine::LogCapture;

// Holds only a looping skeleton and no controller: the tests create the controller from script,
// and it loads this as its figure.
constexpr const char* kHeroTemplate =
    R"({"objects": [{"name": "Hero1", "components": [{"$type": "SkeletonAnimation",
      "skeletonData": "Assets/Art/Characters/Hero/hero.json", "animation": "idle", "loop": true}]}]})";

class BodyCtrlTest : public test::BodyTest {
 protected:
  // Pictures and prefabs are written before OpenCatalog so that the catalog it opens includes
  // them. In the path list profession n takes entry n - 1: profession 1 finds Hero1, profession 2
  // names a file that is not written, and profession 3 is past the end.
  BodyCtrlTest() {
    CopyContent("Assets/Art/Characters/Hero/hero.json");
    CopyContent("Assets/Art/Characters/Hero/hero.png");
    WriteFile("Assets/Test/Hero1.prefab", kHeroTemplate);
    AddElementPictures(32);
    OpenCatalog();
    bodyConfig->uiPrefabPaths = {"Assets/Test/Hero1.prefab", "Assets/Test/Missing.prefab"};
    env = platform::lua::LuaEnv::Create();
    fw::RegisterScriptInterface(*env);
    RegisterBodyLua(*env);
  }

  void CopyContent(const std::string& address) { WriteFile(address, test::ReadContent(address)); }
  // The temporary stream closes at the end of its statement, so the file is complete on disk
  // before the address is listed.
  void WriteFile(const std::string& address, const std::string& text) {
    const fs::path file = root / "content" / address;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    Listed(address);
  }
  ::testing::AssertionResult Run(std::string_view chunk) { return fw::test::RunChunk(*env, chunk); }
  // Looks the controller up by object name on each call, and gives null when there is no such
  // object or it lacks the component.
  BodyDataCtrl* Ctrl() const {
    GameObject* object = GameObject::Find("BodyDataCtrl");
    return object ? object->GetComponent<BodyDataCtrl>() : nullptr;
  }
  // A controller with the profession-1 hero, its gender callback heard.
  void MakeCtrlWithBody() {
    // Leaves ctrl and ready as script globals, which later chunks in the same test go on using.
    // The body is awaited for up to 10 frames.
    ASSERT_TRUE(Run(R"(
      ctrl = body.BodyDataCtrl.New()
      ready = 0
      ctrl:SetHeroProf(1, 0, function() ready = ready + 1 end))"));
    ASSERT_TRUE(FramesUntil([&] { return Ctrl() && Ctrl()->_bodyData != nullptr; }, 10));
  }

  // Being a member of the derived fixture, the interpreter is destroyed before the state held by
  // BodyTest.
  std::unique_ptr<platform::lua::LuaEnv> env;
};

// Each hex digit fills four bits, highest bit first: digit i covers bits 4i to 4i + 3. So "8"
// (1000) sets bit 0, "1" (0001) sets bit 3, and a 1 as the 64th digit sets 63 * 4 + 3 = 255.
TEST_F(BodyCtrlTest, GeneTextsBecomeBitsAndABadDigitIsAScriptError) {
  MakeCtrlWithBody();
  struct Case {
    const char* text;
    std::vector<int> bits;
  } cases[] = {
      {"8", {0}}, {"1", {3}}, {"F0", {0, 1, 2, 3}}, {"", {}},
      // 70 digits: only the first 64 are read.
      {"0000000000000000000000000000000000000000000000000000000000000001FFFFFF", {255}},
  };
  // Row order matters: the last row leaves bit 255 set, which is the key expected to survive the
  // bad text below.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    env->SetGlobal("text", std::string(c.text));
    ASSERT_TRUE(Run("ctrl:SetGeneKey(text)"));
    GeneKey expected;
    for (int bit : c.bits) expected.set(static_cast<std::size_t>(bit));
    EXPECT_EQ(Ctrl()->_bodyData->geneKey, expected);
  }
  ASSERT_TRUE(Run(R"(ok, message = pcall(function() ctrl:SetGeneKey("1G") end))"));
  EXPECT_FALSE(env->GetGlobal<bool>("ok").value());
  const std::string message = env->GetGlobal<std::string>("message").value();
  // The reported position counts from 1, so the G in "1G" is at 2.
  EXPECT_NE(message.find("'G' at position 2"), std::string::npos) << message;
  // The body kept the last good key.
  EXPECT_EQ(Ctrl()->_bodyData->geneKey, GeneKey().set(255));
}

TEST_F(BodyCtrlTest, ProfessionZeroUsesTheFirstTemplateAndParentsIt) {
  MakeCtrlWithBody();
  ASSERT_TRUE(Run("ctrl:SetHeroProf(0, 0, function() ready = ready + 1 end)"));
  ASSERT_TRUE(FramesUntil([&] { return Ctrl()->_bodyData != nullptr; }, 10));
  // One call comes from the load in MakeCtrlWithBody and one from the load here.
  EXPECT_EQ(env->GetGlobal<int>("ready").value(), 2);
  // The stored profession is the one resolved from 0, not the 0 that was passed in.
  EXPECT_EQ(static_cast<int>(Ctrl()->_heroProf), 1);
  GameObject* spine = Ctrl()->_spineObj.Get();
  ASSERT_NE(spine, nullptr);
  EXPECT_EQ(spine->parent(), Ctrl()->gameObject());
  EXPECT_EQ(Ctrl()->_bodyData->heroProf, HeroProf::Sword);
  // Only the new object is left under the controller.
  Frame();
  EXPECT_EQ(Ctrl()->gameObject()->childCount(), 1);
}

// Profession 3 has no entry in the path list, while profession 2 has one whose file does not
// exist. Each has its own log line, and in both cases the callback still runs, so a waiting script
// is not left hanging, though no body is made.
TEST_F(BodyCtrlTest, AMissingTemplateLogsAndStillCallsBack) {
  struct Case {
    int prof;
    const char* line;
  } cases[] = {
      {3, "HeroProf 3 prefab not define"},
      {2, "HeroProf 2 prefab not found at path Assets/Test/Missing.prefab Gender:1"},
  };
  ASSERT_TRUE(Run("ctrl = body.BodyDataCtrl.New() calls = 0"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A fresh capture for each row keeps one row's log line from satisfying the next.
    LogCapture log;
    env->SetGlobal("prof", c.prof);
    ASSERT_TRUE(Run("ctrl:SetHeroProf(prof, 1, function() calls = calls + 1 end)"));
    Frames(3);
    EXPECT_TRUE(test::Logged(log, c.line));
    EXPECT_EQ(Ctrl()->_bodyData, nullptr);
  }
  EXPECT_EQ(env->GetGlobal<int>("calls").value(), 2);
}

// Both requests are made in one chunk, before a frame passes, so the second overtakes the first.
// The callbacks still run in request order, but only one figure stays under the controller.
TEST_F(BodyCtrlTest, ASupersededProfessionLoadIsDestroyedOnArrivalAndStillCallsBack) {
  ASSERT_TRUE(Run(R"(
    ctrl = body.BodyDataCtrl.New()
    heard = {}
    ctrl:SetHeroProf(1, 0, function() heard[#heard + 1] = "first" end)
    ctrl:SetHeroProf(1, 0, function() heard[#heard + 1] = "second" end))"));
  Frames(3);
  ASSERT_TRUE(Run(R"(assert(#heard == 2 and heard[1] == "first" and heard[2] == "second", #heard))"));
  EXPECT_EQ(Ctrl()->gameObject()->childCount(), 1);
  ASSERT_NE(Ctrl()->_bodyData, nullptr);
}

// Unlike a superseded load, a load whose controller has been destroyed must not call back, even
// though frames go on running after it.
TEST_F(BodyCtrlTest, CallbacksOfAGoneControllerDoNothing) {
  ASSERT_TRUE(Run(R"(
    ctrl = body.BodyDataCtrl.New()
    heard = 0
    ctrl:SetHeroProf(1, 1, function() heard = heard + 1 end))"));
  platform::engine::Object::Destroy(Ctrl()->gameObject());
  Frames(4);
  EXPECT_EQ(env->GetGlobal<int>("heard").value(), 0);
  // The script's handle is weak: using it now is a script error, not a crash.
  ASSERT_TRUE(Run(R"(ok = pcall(function() ctrl:SetHeroId("x") end))"));
  EXPECT_FALSE(env->GetGlobal<bool>("ok").value());
}

// The two refusals differ. Without a body, MergeSkin calls back at once, before any frame; with a
// busy manager, MergeCoreSkin returns false and drops the callback, so heard is still 1 after 30
// frames. A caller that is refused has to ask again itself.
TEST_F(BodyCtrlTest, MergeRequestsWithoutABodyOrAgainstABusyManager) {
  MakeCtrlWithBody();
  ASSERT_TRUE(Run(R"(
    bare = body.BodyDataCtrl.New()
    heard = 0
    bare:MergeSkin(-1, false, function() heard = heard + 1 end, false))"));
  EXPECT_EQ(env->GetGlobal<int>("heard").value(), 1);
  Manager().SetBusy();
  // The merged flag is cleared first, so the check below shows that the refused request did not
  // set it.
  ASSERT_TRUE(Run(R"(
    ctrl:SetHeroId("busy")
    ctrl.IsSkinMerged = false
    admitted = ctrl:MergeCoreSkin(-1, false, function() heard = heard + 1 end))"));
  EXPECT_FALSE(env->GetGlobal<bool>("admitted").value());
  EXPECT_FALSE(Ctrl()->IsSkinMerged);
  EXPECT_FALSE(Ctrl()->_bodyData->WaitMergeSkin());
  Frames(30);
  EXPECT_EQ(env->GetGlobal<int>("heard").value(), 1);
}

TEST_F(BodyCtrlTest, AnAdmittedCoreMergeMarksTheManagerBusyAndCallsBack) {
  MakeCtrlWithBody();
  ASSERT_TRUE(Run(R"(
    ctrl:SetHeroId("admitted")
    heard = 0
    admitted = ctrl:MergeCoreSkin(-1, false, function() heard = heard + 1 end))"));
  EXPECT_TRUE(env->GetGlobal<bool>("admitted").value());
  EXPECT_TRUE(Manager().IsBusy());
  ASSERT_TRUE(FramesUntil([&] { return env->GetGlobal<int>("heard").value() == 1; }));
  // Waited for separately, since the callback may arrive while the manager is still busy.
  ASSERT_TRUE(FramesUntil([&] { return !Manager().IsBusy(); }));
  EXPECT_TRUE(Run("assert(ctrl:IsSkinMergedDone() and ctrl.IsSkinMerged)"));
}

// The rows run in sequence, each starting from the index the previous one left, beginning at 0.
// Stepping past the end lands on the first animation and stepping before the start lands on the
// last, whatever the distance. This is not a modulo: from 2, a step of 5 gives 0, where 7 mod 3
// would give 1.
TEST_F(BodyCtrlTest, PreviewAnimationsWrapAndTheLabelHighlightsTheCurrentOne) {
  MakeCtrlWithBody();
  auto* label = GameObject::Create("label")->AddComponent<platform::gui::Text>();
  Ctrl()->_actionText = label;
  // The sample hero's animations: idle, attack, win.
  struct Case {
    int step;
    int index;
  } cases[] = {{1, 1}, {1, 2}, {1, 0}, {2, 2}, {5, 0}, {-1, 2}, {-2, 0}, {-4, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    env->SetGlobal("step", c.step);
    ASSERT_TRUE(Run("ctrl:PlayNextAni(step, true)"));
    EXPECT_EQ(Ctrl()->_curSpineAniIdx, c.index);
    EXPECT_EQ(Ctrl()->_animationState()->GetCurrent(0)->animation().name, Ctrl()->_spineAnimations[c.index]);
  }
  ASSERT_TRUE(Run(R"(done = 0 ctrl:PlayAni("attack", false, function() done = done + 1 end))"));
  // Every name is followed by two spaces, the last one included, and only the playing one is
  // wrapped in a colour tag.
  EXPECT_EQ(label->text(), "idle  <color=#FFFFFF>attack</color>  win  ");
  Frames(200);
  // The animation does not loop, so 200 frames bring exactly one completion call.
  EXPECT_EQ(env->GetGlobal<int>("done").value(), 1);
  // DoRefresh rebuilds the skeleton once with no time passing.
  auto* holder = dynamic_cast<platform::skeleton::SkeletonHolder*>(Ctrl()->_skeletonComponent.Get());
  const int builds = holder->meshBuildCount();
  const float time = Ctrl()->_animationState()->GetCurrent(0)->trackTime;
  // The refresh is made through a second controller added to the figure itself, not through the
  // one that loaded it. The build count and track time are taken beforehand for comparison.
  Ctrl()->_spineObj.Get()->AddComponent<BodyDataCtrl>()->DoRefresh();
  EXPECT_EQ(holder->meshBuildCount(), builds + 1);
  EXPECT_EQ(Ctrl()->_animationState()->GetCurrent(0)->trackTime, time);
}

TEST_F(BodyCtrlTest, AControllerOnItsOwnSkeletonMakesItsBodyWhenItWakes) {
  auto* object = GameObject::Create("own");
  // Kept inactive while components and fields are set, so that the controller wakes with its
  // skeleton data, ownership flag and gender already in place.
  object->SetActive(false);
  object->AddComponent<platform::skeleton::SkeletonAnimation>()->SetSkeletonData(test::HeroData());
  auto* ctrl = object->AddComponent<BodyDataCtrl>();
  ctrl->_isOwnSkeleton = true;
  ctrl->_heroGender = 1;
  object->SetActive(true);
  ASSERT_NE(ctrl->_bodyData, nullptr);
  EXPECT_EQ(ctrl->_bodyData->heroGender, 1);
  EXPECT_EQ(ctrl->_spineAnimations, (std::vector<std::string>{"idle", "attack", "win"}));
  // A later profession keeps the skeleton and the body, and hears back.
  auto* body = ctrl->_bodyData.get();
  int heard = 0;
  // With its own skeleton there is nothing to load, so the callback has run by the time the call
  // returns, with no frame in between. Profession 4 is Arrow.
  ctrl->SetHeroProf(4, 1, [&] { ++heard; });
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(ctrl->_bodyData.get(), body);
  EXPECT_EQ(body->heroProf, HeroProf::Arrow);
  EXPECT_TRUE(ctrl->PrepareForDressingInEditMode());
}

TEST_F(BodyCtrlTest, ASuitSkinSwitchesWholeSkinsOfAChildSkeleton) {
  auto* parent = GameObject::Create("suit");
  // The default skin and the child skeleton must both be in place before activation, when the
  // default is applied.
  parent->SetActive(false);
  auto* suit = parent->AddComponent<BodySuitSkin>();
  suit->DefaultSkin = "wuqi";
  auto* child = GameObject::Create("figure");
  child->transform().SetParent(&parent->transform());
  child->AddComponent<platform::skeleton::SkeletonAnimation>()->SetSkeletonData(test::HeroData());
  parent->SetActive(true);
  EXPECT_EQ(suit->GetSkinName(), "wuqi");
  suit->SetSkin("wuqu=1");
  EXPECT_EQ(suit->GetSkinName(), "wuqu=1");
  auto* skeleton = child->GetComponent<platform::skeleton::SkeletonAnimation>()->skeleton();
  const auto* slot = skeleton->FindSlot("Slot_h_shou/wuqi");
  ASSERT_NE(slot->attachment, nullptr);
  // Checks the attachment really shown in the slot, since the skin name alone could change without
  // the figure changing.
  EXPECT_EQ(slot->attachment->rendererObject()->name, "wuqi=1=-1");
  EXPECT_EQ(GameObject::Create("alone")->AddComponent<BodySuitSkin>()->GetSkinName(), "");
}

TEST_F(BodyCtrlTest, TheSampleHerosControllerDrivesItsOwnSkeletonInEachCopy) {
  const std::string address = "Assets/ResourcesAb/Prefabs/Characters/Hero.prefab";
  CopyContent("Assets/Art/Characters/Hero/battle_hero.json");
  // The catalog is opened again because the fixture opened it before this file was listed.
  OpenCatalog();
  GameObject* prefab = platform::engine::SceneFile::Parse(address, test::ReadContent(address)).BuildTemplate();
  ASSERT_NE(prefab, nullptr);
  // Passing true extends the search to inactive objects; the live copy below is searched without
  // it.
  auto* authored = prefab->GetComponentInChildren<BodyDataCtrl>(true);
  ASSERT_NE(authored, nullptr);
  EXPECT_EQ(authored->_bodyData, nullptr) << "a template does not wake";
  // Only the instantiated copy wakes, so the body must exist here and not on the template.
  auto* ctrl = platform::engine::Object::Instantiate(prefab)->GetComponentInChildren<BodyDataCtrl>();
  ASSERT_NE(ctrl, nullptr);
  EXPECT_TRUE(ctrl->_isOwnSkeleton);
  EXPECT_EQ(ctrl->_heroProf, HeroProf::Sword);
  ASSERT_NE(ctrl->_bodyData, nullptr);
  EXPECT_EQ(ctrl->_bodyData->HeroId, "SampleHero");
  EXPECT_GT(ctrl->_bodyData->GetBodyElemDataMapCount(), 0);
  // A profession number of 9 must be rejected. The expectation covers both Parse and Build, so
  // either step may raise the error.
  EXPECT_THROW(platform::engine::SceneFile::Parse("bad.prefab", R"({"objects": [{"name": "bad", "components": [
      {"$type": "body.BodyDataCtrl", "_heroProf": 9}]}]})")
                   .Build(),
               platform::engine::SceneFileError);
}

}  // namespace
}  // namespace body
