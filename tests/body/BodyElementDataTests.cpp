// Body element instances on the sample hero: which resource ids load a
// picture and what the slot shows then, the sprite made from a picture
// (its fall-back, its anchors), the core skin's area limit and the engine
// generator's draws of an automatic body.
#include <gtest/gtest.h>

#include <set>

#include "body/BodyFixture.h"
#include "platform/engine/Random.h"

namespace body {
namespace {

using E = BodyElementDefine;
using platform::engine::LogCapture;

class BodyElementTest : public test::BodyTest {
 protected:
  BodyElementTest() {
    AddElementPictures(64);
    // Female art a size of its own, to tell the roots apart.
    for (const auto& row : bodyElementDesc().rows())
      if (!row.isEquipment()) AddPicture(row.FormatStrings(1, -1, 1).attachFileName, 80, 80);
    AddPicture("Assets/Art/Characters/Equip/zui/tou=zui=3.png", 10, 10);
  }

  std::shared_ptr<platform::skeleton::Attachment> OwnAttachment(const BodyElementData& e) const {
    return e._bodyElemOriAttach;
  }
  // The width of the picture behind what the slot shows; 0 for the skeleton's
  // own attachment, -1 for an empty slot.
  static int ShownWidth(const BodyElementData& e) {
    auto* slot = e.slot();
    if (!slot || !slot->attachment) return -1;
    if (slot->attachment == e._bodyElemOriAttach) return 0;
    auto region = slot->attachment->rendererObject();
    return region && region->page && region->page->material && region->page->material->mainTexture()
               ? region->page->material->mainTexture()->width()
               : -2;
  }
};

TEST_F(BodyElementTest, ResourceIdsLoadPicturesOnlyWhereTheyShould) {
  struct Case {
    const char* what;
    int gender;
    E element;
    int resId;
    bool merge;
    bool atOnce;   // reported in the call: no picture was requested
    int shown;     // ShownWidth after the report
  } cases[] = {
      {"a male -1 keeps the own attachment", 0, E::shen_ditu, -1, false, true, 0},
      {"a female -1 loads from the female root", 1, E::shen_ditu, -1, false, false, 80},
      {"a male -1 being merged loads the male picture", 0, E::shen_ditu, -1, true, false, 64},
      {"a weapon -1 never loads, merging or female", 1, E::hshou_wuqi, -1, true, true, 0},
      {"-2 empties the slot", 0, E::tou_zui, -2, false, true, -1},
      {"an ignored picture acts as no sprite", 0, E::tou_yan, 1, false, true, 0},
      {"a picture that does not load still reports", 0, E::tou_bizi, 9, false, false, 0},
      {"an id with a picture loads it", 0, E::tou_bizi, 2, false, false, 64},
  };
  bodyConfig->Add("0/tou=yan=1");
  OpenCatalog();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto body = MakeBody(c.gender);
    Frames(2);
    BodyElementData* e = body->GetBodyElementData(c.element);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->slot(), nullptr);
    std::vector<int> reports;
    e->AttachmentCB = [&](int id) { reports.push_back(id); };
    e->IsMergeSkin = c.merge;
    e->_isNullAttachment = true;
    LogCapture log;
    e->SetResId(c.resId);
    EXPECT_EQ(reports.size(), c.atOnce ? 1u : 0u);
    Frames(2);
    EXPECT_EQ(reports, std::vector<int>{c.resId});
    EXPECT_EQ(ShownWidth(*e), c.shown);
    // -2 leaves the flag as it was; every other step sets it afresh.
    EXPECT_EQ(e->_isNullAttachment, c.resId == -2);
    EXPECT_EQ(test::Logged(log, "LoadSpriteAsync no texture"), c.resId == 9);
  }
}

TEST_F(BodyElementTest, ARectangleBeyondThePictureFallsBackToTheWholePicture) {
  OpenCatalog();
  auto body = MakeBody();
  BodyElementData* zui = body->GetBodyElementData(E::tou_zui);
  LogCapture log;
  zui->SetResId(3);
  Frames(2);
  EXPECT_TRUE(test::Logged(log, "body attach create sprite error Assets/Art/Characters/Equip/zui/tou=zui=3.png. "));
  auto region = zui->slot()->attachment->rendererObject();
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->width, 10);
  EXPECT_EQ(region->height, 10);
}

TEST_F(BodyElementTest, AnAnchoredPictureKeepsItsOwnSize) {
  bodyConfig->equipAnchors.data["wuqi=1=1_h"] = {0.5f, 0.1f};
  OpenCatalog();
  for (bool anchored : {true, false}) {
    SCOPED_TRACE(anchored);
    auto body = MakeBody();
    BodyElementData* weapon = body->GetBodyElementData(E::hshou_wuqi);
    weapon->SetResId(anchored ? 1 : 2);
    Frames(2);
    EXPECT_EQ(weapon->_useTrimTexture, anchored);
    auto region = weapon->slot()->attachment->rendererObject();
    ASSERT_NE(region, nullptr);
    // Unanchored pictures take the size of the own attachment's region.
    EXPECT_EQ(region->width, anchored ? 64 : weapon->_oriWidth);
  }
}

TEST_F(BodyElementTest, HatsJoinTheCoreSkinInArrivalOrderUpToTheAreaLimit) {
  // Room for one of the two hats: 44 x 39 + 61 x 53 reaches the limit.
  represent->mergeSkinAreaLimit = 44.0f * 39.0f + 61.0f * 53.0f;
  OpenCatalog();
  for (bool frontFirst : {true, false}) {
    SCOPED_TRACE(frontFirst);
    auto body = MakeBody();
    BodyElementData* front = body->GetBodyElementData(E::tou_mao_q);
    BodyElementData* back = body->GetBodyElementData(E::tou_mao_h);
    (frontFirst ? front : back)->SetResId(1);
    Frame();
    (frontFirst ? back : front)->SetResId(1);
    Frame();
    auto inCore = [&](const BodyElementData* e) {
      return body->bodyCoreSkin->GetAttachment(e->_bodyELemSlotIdx, e->_bodyElemOriAttachName) != nullptr;
    };
    EXPECT_EQ(inCore(front), frontFirst);
    EXPECT_EQ(inCore(back), !frontFirst);
    EXPECT_EQ(body->coreLimitArea, 44 * 39 + 61 * 53);
    // Both are shown whatever the core skin holds.
    EXPECT_NE(body->bodySkin->GetAttachment(front->_bodyELemSlotIdx, front->_bodyElemOriAttachName),
              OwnAttachment(*front));
  }
}

TEST_F(BodyElementTest, AnAutomaticBodyDrawsEachIdInItsInclusiveRange) {
  OpenCatalog();
  auto body = MakeBody();
  platform::engine::Random::InitState(11);
  std::set<int> mianbu, huawen;
  for (int i = 0; i < 400; ++i) {
    body->SetAutoGen();
    mianbu.insert(body->GetBodyElementData(E::tou_mianbu)->_bodyElemResId);
    huawen.insert(body->GetBodyElementData(E::tou_huawen)->_bodyElemResId);
  }
  Frame();
  EXPECT_EQ(mianbu, std::set<int>{1});
  EXPECT_EQ(*huawen.begin(), 1);
  EXPECT_EQ(*huawen.rbegin(), 36);
  // The same seed gives the same body.
  platform::engine::Random::InitState(11);
  body->SetAutoGen();
  const int first = body->GetBodyElementData(E::tou_huawen)->_bodyElemResId;
  platform::engine::Random::InitState(11);
  body->SetAutoGen();
  EXPECT_EQ(body->GetBodyElementData(E::tou_huawen)->_bodyElemResId, first);
}

}  // namespace
}  // namespace body
