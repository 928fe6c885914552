// The UI-side effects: named effects shown from a pool, a template or a
// content address, placed in a parent's space, removed by timer; reward icon
// copies from one master per address; and both components going away with
// loads and timers still pending.
#include "presentation/VfxManager.h"

#include <gtest/gtest.h>

#include "framework/events/TimerManager.h"
#include "platform/engine/Debug.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Registration.h"
#include "presentation/VfxFixture.h"
#include "presentation/VfxResourceIconsFly.h"

namespace view::test {
namespace {

using platform::engine::GameObject;
using platform::engine::LogCapture;
using platform::engine::ObjectRef;
using platform::engine::Vector2;
using platform::engine::Vector3;

// Matches the whole message, so it suits log lines whose text is fixed. The timer lines carry a
// part that varies, and the test for them searches by prefix and fragment instead.
bool Logged(const LogCapture& capture, const std::string& text) {
  for (const auto& entry : capture.Entries())
    if (entry.message == text) return true;
  return false;
}

// The four dictionary entries cover the ways a name can resolve: "Burst" copies a template,
// "Loaded" has an address that can be read, "Missing" has one that cannot, and "Empty" has
// neither. A name outside the dictionary is the fifth case, and the tests use "Nope" for it.
class VfxManagerTest : public VfxFixture {
 protected:
  VfxManagerTest() {
    platform::gui::RegisterComponents();
    // The timer manager is a singleton shared by the tests, so it is set up again here before the
    // manager can start a timer on it.
    fw::TimerManager::Instance()->Init(8);
    holder = GameObject::Create("Vfx");
    manager = holder->AddComponent<VfxManager>();
    // The template, with a rectangle, parked as authored: inactive.
    prefab = GameObject::Create("BurstTemplate");
    auto* rect = prefab->AddComponent<platform::gui::RectTransform>();
    // The scale and the anchored position differ from the defaults, so a test can tell values read
    // from the template from values nobody set.
    prefab->transform().localScale = Vector3(2.0f, 2.0f, 1.0f);
    rect->SetAnchoredPosition(Vector2(5.0f, 6.0f));
    prefab->SetActive(false);
    vfxPool::VfxInfo burst;
    burst.templateObject = prefab;
    // The tests' waits are chosen around these 1.2 s: 1.0 s is too early, 1.4 s and 2.0 s are past
    // it.
    burst.fDuration = 1.2f;
    manager->m_vfxDictionary["Burst"] = burst;
    vfxPool::VfxInfo loaded;
    loaded.strPath = "Assets/Fx/Plain.prefab";
    manager->m_vfxDictionary["Loaded"] = loaded;
    vfxPool::VfxInfo missing;
    missing.strPath = "Assets/Fx/Missing.prefab";
    manager->m_vfxDictionary["Missing"] = missing;
    manager->m_vfxDictionary["Empty"] = vfxPool::VfxInfo{};
    parent = GameObject::Create("Panel");
    // An offset parent makes world and local positions differ, so a placement that skips the
    // conversion gives a wrong number.
    parent->transform().localPosition = Vector3(10.0f, 0.0f, 0.0f);
  }

  GameObject* holder = nullptr;
  VfxManager* manager = nullptr;
  GameObject* prefab = nullptr;
  GameObject* parent = nullptr;
};

TEST_F(VfxManagerTest, ReturnToPoolParksUnderAnInactiveNodeNamedAfterTheObject) {
  LogCapture capture;
  GameObject* effect = GameObject::Create("Burst");
  // No key is passed: the pool files the effect under the object's own name. An effect renamed
  // while it is shown would be parked where its next show does not look.
  manager->ReturnToPool(effect);
  GameObject* node = effect->parent();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->name(), "Burst");
  EXPECT_EQ(node->parent(), holder);
  EXPECT_FALSE(node->activeSelf());
  EXPECT_FALSE(effect->activeSelf());
  EXPECT_TRUE(Logged(capture, "Vfx ReturnToPool Burst"));
  EXPECT_EQ(manager->GetFromPool("Burst"), effect);
  // Taking an effect out also detaches it from the pool's inactive node. Left there, it would stay
  // hidden even when set active.
  EXPECT_EQ(effect->parent(), nullptr);
  // An emptied pool answers null, which tells a caller to make a new copy. The same effect is not
  // given out twice.
  EXPECT_EQ(manager->GetFromPool("Burst"), nullptr);
}

TEST_F(VfxManagerTest, ATemplateCopyRecordsItsOwnLocalValuesAndIsRemovedByItsTimer) {
  LogCapture capture;
  GameObject* shown = nullptr;
  GameObject* finished = nullptr;
  manager->ShowVfx(
      parent, "Burst", true, [&](GameObject* o) { shown = o; }, [&](GameObject* o) { finished = o; });
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(shown, prefab);
  EXPECT_EQ(shown->parent(), parent);
  EXPECT_TRUE(shown->activeSelf());
  // A reference, not a copy. The constructor left the entry's scale and anchored position unset,
  // so the values compared next were written into the dictionary by the show itself.
  const vfxPool::VfxInfo& info = manager->m_vfxDictionary.at("Burst");
  EXPECT_EQ(info.localScale, Vector3(2.0f, 2.0f, 1.0f));
  EXPECT_EQ(info.anchoredPosition, Vector2(5.0f, 6.0f));
  ASSERT_NE(shown->GetComponent<platform::gui::RectTransform>(), nullptr);
  // The copy must keep the authored anchored position although it now hangs under another parent.
  EXPECT_EQ(shown->GetComponent<platform::gui::RectTransform>()->anchoredPosition(), Vector2(5.0f, 6.0f));
  EXPECT_EQ(manager->pendingTimerCount(), 1u);
  bool started = false;
  // Both ends of the line are matched and the middle is left open, because the text between the
  // prefix and ", Burst" is not fixed by the test.
  for (const auto& entry : capture.Entries())
    started = started || (entry.message.rfind("ShowVfx StartTimer ", 0) == 0 &&
                          entry.message.find(", Burst, 1.2") != std::string::npos);
  EXPECT_TRUE(started);
  Seconds(1.0f);
  EXPECT_EQ(finished, nullptr);
  // This brings the total to 1.0 + 0.4 = 1.4 s, past the 1.2 s duration, so the timer has fired
  // once by now.
  Seconds(0.4f);
  // The finish callback receives the same object the show callback got. It is already inactive and
  // parked by the time the test looks at it.
  EXPECT_EQ(finished, shown);
  EXPECT_FALSE(shown->activeSelf());
  EXPECT_EQ(manager->pendingTimerCount(), 0u);
  bool fired = false;
  for (const auto& entry : capture.Entries())
    fired = fired || (entry.message.rfind("ShowVfx OnTimer ", 0) == 0 && entry.message.find(", Burst") != std::string::npos);
  EXPECT_TRUE(fired);

  // The parked copy serves the next show.
  GameObject* again = nullptr;
  manager->ShowVfx(parent, "Burst", false, [&](GameObject* o) { again = o; });
  // Pointer equality shows that the pool is asked before the template: a fresh copy would be
  // another object.
  EXPECT_EQ(again, shown);
  EXPECT_EQ(manager->pendingTimerCount(), 0u) << "no auto-removal, no timer";
}

TEST_F(VfxManagerTest, RemovingAnEffectStopsItsTimer) {
  GameObject* shown = nullptr;
  int finishedCalls = 0;
  manager->ShowVfx(
      parent, "Burst", true, [&](GameObject* o) { shown = o; }, [&](GameObject*) { ++finishedCalls; });
  manager->RemoveVfx(shown);
  // Both counts matter. The first is the manager's own record, the second is what the shared timer
  // manager still holds; a timer dropped from only one of them would leave a stale entry or a late
  // call.
  EXPECT_EQ(manager->pendingTimerCount(), 0u);
  EXPECT_EQ(fw::TimerManager::TimerCount(), 0);
  // Waits beyond the 1.2 s duration, so a timer that survived the removal would have raised the
  // count. Removing an effect by hand therefore does not report it as finished.
  Seconds(2.0f);
  EXPECT_EQ(finishedCalls, 0);
}

TEST_F(VfxManagerTest, UnknownEmptyAndUnreadableNamesShowNothing) {
  LogCapture capture;
  bool called = false;
  // Starts as a non-null object, so the null checked below must have come from the callback.
  GameObject* got = holder;
  manager->ShowVfx(parent, "Nope", true, [&](GameObject* o) {
    called = true;
    got = o;
  });
  // An unknown name still answers, with null, so a caller waiting for the callback is released.
  // The entries "Empty" and "Missing" below behave differently: they make no call.
  EXPECT_TRUE(called);
  EXPECT_EQ(got, nullptr);
  EXPECT_TRUE(Logged(capture, "VfxManager: Can't find vfx Nope"));
  // A parked copy under an unknown name stays parked, never orphaned.
  GameObject* parked = GameObject::Create("Nope");
  // Parks an object under a name the dictionary lacks. The show that follows must look the name up
  // before it takes anything from the pool, or the object would be detached and then dropped.
  manager->ReturnToPool(parked);
  manager->ShowVfxInParent(parent, Vector3(), "Nope", false);
  EXPECT_EQ(parked->parent()->name(), "Nope");

  called = false;
  manager->ShowVfx(parent, "Empty", true, [&](GameObject*) { called = true; });
  EXPECT_FALSE(called);
  manager->ShowVfx(parent, "Missing", true, [&](GameObject*) { called = true; });
  // The failed load is reported on a later frame, so the log and the flag are read after some time
  // has passed.
  Seconds(0.3f);
  EXPECT_FALSE(called);
  EXPECT_TRUE(Logged(capture, "VfxManager: Can't read Missing from Assets/Fx/Missing.prefab"));
}

TEST_F(VfxManagerTest, AnAddressIsLoadedOnALaterFrameAndShownUnderTheParentWithoutATimer) {
  GameObject* shown = nullptr;
  manager->ShowVfx(parent, "Loaded", true, [&](GameObject* o) { shown = o; });
  // Nothing arrives inside the call itself, so callers cannot rely on having the effect when
  // ShowVfx returns.
  EXPECT_EQ(shown, nullptr);
  Seconds(0.3f);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(manager->pendingTimerCount(), 0u) << "auto-removal with fDuration 0 starts no timer";
  // The instance is named after the dictionary key, not after the asset "Plain". The pool goes by
  // object name, so this is what lets a later show under "Loaded" find it again.
  EXPECT_EQ(shown->name(), "Loaded");
  EXPECT_EQ(shown->parent(), parent);
  EXPECT_TRUE(shown->activeSelf());
}

TEST_F(VfxManagerTest, ShowVfxInParentPutsTheWorldPointInTheParentsSpace) {
  parent->transform().localScale = Vector3(2.0f, 2.0f, 2.0f);
  manager->ShowVfxInParent(parent, Vector3(14.0f, 6.0f, 0.0f), "Burst", false);
  // A newly attached child goes to the end of the list, so the last one is the effect just shown.
  GameObject* shown = parent->GetChild(parent->childCount() - 1);
  EXPECT_EQ(shown->name(), "Burst");
  // With the parent at x = 10 and scaled by 2, the point (14, 6) becomes ((14 - 10) / 2, 6 / 2) =
  // (2, 3).
  EXPECT_EQ(shown->transform().localPosition, Vector3(2.0f, 3.0f, 0.0f));
  // The local scale is one here, not the template's (2, 2, 1).
  EXPECT_EQ(shown->transform().localScale, Vector3(1.0f, 1.0f, 1.0f));
  EXPECT_EQ(shown->transform().position(), Vector3(14.0f, 6.0f, 0.0f));
}

TEST_F(VfxManagerTest, AManagerGoneWithALoadAndATimerPendingDropsBoth) {
  int calls = 0;
  manager->ShowVfx(parent, "Burst", true, nullptr, [&](GameObject*) { ++calls; });
  manager->ShowVfx(parent, "Loaded", true, [&](GameObject*) { ++calls; });
  platform::engine::Object::Destroy(holder);
  // Long enough for both the 1.2 s timer and the load to have come due. A callback still held by
  // either would raise the count.
  Seconds(2.0f);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(VfxManager::Instance(), nullptr);
  EXPECT_EQ(fw::TimerManager::TimerCount(), 0);
}

class IconsFlyTest : public VfxFixture {
 protected:
  IconsFlyTest() {
    platform::gui::RegisterComponents();
    const std::string png = app::test::ReadText(std::string(CLIENT_CONTENT_DIR) + "/Assets/ResourcesAb/UI/Sprites/Star.png");
    // The sprite goes into the fixture's own folder, and the catalog is written anew to list it.
    // The two Fx addresses are repeated because the new file replaces the old list.
    app::test::WriteText(folder.path() / "Assets/UI/Gold.png", png);
    app::test::WriteText(folder.path() / "catalog.json", R"({"assets": [{"address": "Assets/UI/Gold.png"},
        {"address": "Assets/Fx/fx.json"}, {"address": "Assets/Fx/Plain.prefab"}]})");
    platform::content::Catalog::Instance().Open(folder.path());
    wrapper = GameObject::Create("IconWrapper");
    GameObject* icon = GameObject::Create("icon");
    icon->transform().SetParent(&wrapper->transform(), false);
    // The picture starts disabled so that a test can see the filling of the master switch it on.
    icon->AddComponent<platform::gui::Image>()->SetEnabled(false);
    GameObject::Create("node")->transform().SetParent(&wrapper->transform(), false);
    wrapper->SetActive(false);
    fly = GameObject::Create("Fly")->AddComponent<VfxResourceIconsFly>();
    fly->m_template = wrapper;
    Frames(1);
  }
  // The items of one request, once it is answered.
  std::vector<GameObject*> Ask(const std::string& address, int count) {
    std::vector<GameObject*> got;
    bool answered = false;
    fly->GetItemsByTemplatePath(address, count, [&](const std::vector<GameObject*>& items, bool isImage) {
      got = items;
      answered = true;
      image = isImage;
    });
    for (int i = 0; i < 5 && !answered; ++i) Frames(1);
    EXPECT_TRUE(answered);
    return got;
  }

  GameObject* wrapper = nullptr;
  VfxResourceIconsFly* fly = nullptr;
  bool image = false;
};

TEST_F(IconsFlyTest, OneMasterCopyStaysParkedWhileItemsComeAndGo) {
  EXPECT_EQ(VfxResourceIconsFly::Instance(), fly);
  const std::string address = "Assets/UI/Gold.png";
  // The pool key is the address with each slash turned into a backslash; the doubled ones here are
  // C++ escapes for a single character.
  const std::string poolName = "Assets\\UI\\Gold.png";
  std::vector<GameObject*> first = Ask(address, 3);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_TRUE(image);
  GameObject* node = fly->GetPoolNode(poolName);
  // Three items were asked for and one more object is parked, so four exist: the master is kept in
  // addition to the copies handed out.
  ASSERT_EQ(node->childCount(), 1);
  GameObject* master = node->GetChild(0);
  auto* picture = master->transform().Find("icon")->gameObject()->GetComponent<platform::gui::Image>();
  EXPECT_TRUE(picture->enabled());
  EXPECT_NE(picture->sprite(), nullptr);
  for (GameObject* item : first) {
    EXPECT_NE(item, master);
    EXPECT_EQ(item->name(), poolName);
    EXPECT_EQ(item->parent(), nullptr);
    EXPECT_FALSE(item->activeSelf());
  }
  fly->Remove(first[0]);
  fly->Remove(first[1]);
  fly->Remove(first[1]);  // handed back twice: parked once
  // The master plus the two items returned makes three; the second return of the same item adds
  // nothing.
  ASSERT_EQ(node->childCount(), 3);
  std::vector<GameObject*> second = Ask(address, 2);
  // Items leave from the front of the node, so the first master goes out too. Two of the three
  // parked objects are taken, and the one left, first[1], becomes the source for later copies.
  // Code must not hold on to a particular object as the master.
  EXPECT_EQ(second, (std::vector<GameObject*>{master, first[0]}));
  EXPECT_EQ(node->childCount(), 1);
  EXPECT_EQ(node->GetChild(0), first[1]);
  // Zero and negative counts still answer, with an empty list; Ask itself checks that the callback
  // ran.
  EXPECT_TRUE(Ask(address, 0).empty());
  EXPECT_TRUE(Ask(address, -2).empty());
}

TEST_F(IconsFlyTest, AnObjectAddressIsHeldUnderTheWrappersNode) {
  std::vector<GameObject*> items = Ask("Assets/Fx/Plain.prefab", 1);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_FALSE(image);
  GameObject* holderNode = items[0]->transform().Find("node")->gameObject();
  ASSERT_EQ(holderNode->childCount(), 1);
  // Compares only the start of the name, so a suffix added to the copy does not matter.
  EXPECT_EQ(holderNode->GetChild(0)->name().rfind("Plain", 0), 0u);
}

TEST_F(IconsFlyTest, AFlyGoneBeforeItsLoadArrivesAnswersNothing) {
  bool answered = false;
  fly->GetItemsByTemplatePath("Assets/UI/Gold.png", 2, [&](const auto&, bool) { answered = true; });
  platform::engine::Object::Destroy(fly->gameObject());
  // As many frames as Ask allows for an answer, so silence here means the request was dropped, not
  // that it is late.
  Frames(5);
  EXPECT_FALSE(answered);
  EXPECT_EQ(VfxResourceIconsFly::Instance(), nullptr);
}

}  // namespace
}  // namespace view::test
