/*
 * Exercises the damage texts of the HUD from creation to their return to a pool. The manager takes
 * a text from the pool of its type, lifts it clear of texts already shown, and keeps a record and
 * a timer for it, oldest record first. A text leaves by expiry, by eviction when a new one exceeds
 * the cap, or by Clear, and it must be pooled exactly once whichever comes first. Tests call
 * Manage first to set the templates, the cap and the number of overlap checks, then create texts
 * and step frames. The last two drive the flight component without the manager.
 */
#include "presentation/DamageNumber.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/text/Log.h"
#include "platform/engine/Debug.h"
#include "presentation/HudFixture.h"

namespace view::test {
namespace {

using platform::engine::LogCapture;

bool Logged(const LogCapture& log, const std::string& part) {
  for (const auto& entry : log.Entries())
    if (entry.message.find(part) != std::string::npos) return true;
  return false;
}

class DamageTexts : public HudFixture {
 protected:
  DamageTexts() { fw::Log::SetGlobalLevel(127); }
};

TEST_F(DamageTexts, TheTextPastTheCapEvictsTheOldestAtOnce) {
  Manage({TextLook{}});
  std::vector<DamageNumber*> texts;
  for (int i = 0; i < 21; ++i) texts.push_back(Number(Create()));
  EXPECT_EQ(manager.ShownCount(), 20);
  EXPECT_EQ(manager.PendingTimers(), 20);
  // The 21st text pushed out texts[0], so texts[1] is now the oldest.
  EXPECT_EQ(manager.shown().front().Obj.Get(), texts[1]);
  // The evicted text went back to its pool at once and served the 21st.
  EXPECT_EQ(texts[20], texts[0]);
  EXPECT_EQ(manager.shown().back().Obj.Get(), texts[0]);
  EXPECT_TRUE(texts[20]->IsDisplay());
  EXPECT_EQ(manager.PoolCount(0), 0);
  // This counts texts handed out, not objects built: 21 were served by 20 objects, as the evicted
  // one was used again.
  EXPECT_EQ(manager.CreatedCount(), 21);
  EXPECT_EQ(manager.EvictedCount(), 1);
}

struct OverlapCase {
  const char* name;
  int checkCount;
  float step;  // world y between the three origins
  std::vector<float> raised;  // canvas y of each text above the first
};

class TextOverlap : public DamageTexts, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(TextOverlap, EachTextClearsTheShownOnes) {
  const OverlapCase& c = GetParam();
  // The boxes are 40 high, the cap is 20, and the last argument limits how many shown texts a new
  // one is checked against.
  Manage({TextLook{true, false, {100, 40}, 1.0f, {0, 20}}}, 20, c.checkCount);
  std::vector<DamageNumber*> texts;
  for (int i = 0; i < 3; ++i) texts.push_back(Number(Create(0, {1.0f, 0.5f + c.step * i, 0})));
  EXPECT_FLOAT_EQ(texts[0]->GetOverlapSize(camera).z, 0.01f);
  // Heights are compared with the first text, so the offset that the look adds to each text
  // cancels out.
  const float base = texts[0]->GetTextPosition().y;
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_NEAR(texts[i]->GetTextPosition().y - base, c.raised[i], 1e-3f) << c.name << " text " << i;
}

// A world unit is 100 canvas units here. A step of 0.41 puts the texts 41 apart, just over the box
// height of 40, so they stay. A step of 0.1 would put the third at 20, overlapping both others, so
// it rises to 80. With a check of one text the third is compared with the first alone and lands on
// the second at 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextOverlap,
    ::testing::Values(OverlapCase{"at one point each rises a box above the last", 6, 0.0f, {0, 40, 80}},
                      OverlapCase{"boxes apart stay put", 6, 0.41f, {0, 41, 82}},
                      OverlapCase{"a text overlapping two clears both", 6, 0.1f, {0, 40, 80}},
                      OverlapCase{"a check of one text sees only the oldest", 1, 0.0f, {0, 40, 40}},
                      OverlapCase{"no check at all lets texts cover each other", 0, 0.0f, {0, 0, 0}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The overlap walk reads shown texts' positions again and again; whatever
// moves a shown text (or the rects it is placed against) shows in the next read.
TEST_F(DamageTexts, AShownTextsPositionFollowsEveryMoveOfItsRects) {
  Manage({TextLook{true, false, {100, 40}, 1.0f, {0, 20}}});
  DamageNumber* text = Number(Create(0, {1.0f, 0.5f, 0}));
  platform::gui::RectTransform* own = text->OwnRect.Get();
  platform::gui::RectTransform* label = text->Label.Get()->rectTransform();
  GameObject* other = GameObject::Create("OtherRoot");
  auto* otherRect = other->AddComponent<platform::gui::RectTransform>();
  otherRect->SetSizeDelta({400, 300});
  otherRect->SetPivot({0.0f, 0.0f});
  struct Move {
    const char* name;
    std::function<void()> apply;
  };
  // The moves build on each other: each acts on the state the earlier ones left. The other rect,
  // for instance, can only matter by its size once the text has been moved under it.
  const std::vector<Move> moves = {
      {"its rect placed elsewhere", [&] { own->SetAnchoredPosition({300, -120}); }},
      {"its local position written", [&] { own->transform().localPosition.y += 55.0f; }},
      {"its label moved", [&] { label->SetAnchoredPosition({12, 64}); }},
      {"its label's local position written", [&] { label->transform().localPosition.x -= 7.0f; }},
      {"its pivot moved", [&] { own->SetPivot({0.0f, 1.0f}); }},
      {"its anchors stretched", [&] {
         // With stretched anchors the rect depends on the size of its parent, so the resize of the
         // root that follows affects it.
         own->SetAnchorMin({0.25f, 0.0f});
         own->SetAnchorMax({0.75f, 1.0f});
       }},
      {"the root resized", [&] { root->SetSizeDelta({1000, 500}); }},
      {"its shape copied without a move", [&] { own->CopyShapeFrom(*otherRect); }},
      {"moved under another rect", [&] { own->transform().SetParent(&otherRect->transform(), false); }},
      {"that rect resized", [&] { otherRect->SetSizeDelta({200, 900}); }},
  };
  for (const Move& move : moves) {
    // Reading before the move lets a remembered position settle. Without this read, a value kept
    // from before the move would go unnoticed.
    text->GetTextPosition();
    move.apply();
    // Worked out afresh from the two rects: the text's position is its own anchored position plus
    // that of its label.
    const Vector2 truth = own->anchoredPosition() + label->anchoredPosition();
    const Vector2 read = text->GetTextPosition();
    EXPECT_EQ(read.x, truth.x) << move.name;
    EXPECT_EQ(read.y, truth.y) << move.name;
  }
}

TEST_F(DamageTexts, ANewTextClearsAShownTextWhereItWasMovedTo) {
  Manage({TextLook{true, false, {100, 40}, 1.0f, {0, 20}}});
  DamageNumber* first = Number(Create(0, {1.0f, 0.5f, 0}));
  const float base = first->GetTextPosition().y;
  // Read where it was placed, then moved away: the next text at that point stays put.
  first->OwnRect.Get()->SetAnchoredPosition(first->OwnRect.Get()->anchoredPosition() + Vector2(0, 500));
  DamageNumber* second = Number(Create(0, {1.0f, 0.5f, 0}));
  EXPECT_NEAR(second->GetTextPosition().y, base, 1e-3f);
  // Moved back to half a box above the point, the next text there clears it
  // from where it now is (and then no longer meets the second).
  first->OwnRect.Get()->SetAnchoredPosition(first->OwnRect.Get()->anchoredPosition() - Vector2(0, 480));
  DamageNumber* third = Number(Create(0, {1.0f, 0.5f, 0}));
  // The first text now stands 500 - 480 = 20 above the point. One box of 40 on top of that gives
  // 60, which also clears the second text at 0.
  EXPECT_NEAR(third->GetTextPosition().y - base, 60.0f, 1e-3f);
}

TEST_F(DamageTexts, ATextWithNeitherAnimatorNorMoverStillGoesBackToItsPool) {
  // With neither an animation nor a flight the text has no length of its own, so it does not show,
  // and a frame later it is back in its pool.
  Manage({TextLook{false, false, {}, 0.0f, {}}});
  DamageNumber* first = Number(Create());
  EXPECT_FALSE(first->IsDisplay());
  Frames(1);
  EXPECT_EQ(manager.ShownCount(), 0);
  EXPECT_EQ(manager.PoolCount(0), 1);
  // The next hit reuses it instead of copying the template again.
  EXPECT_EQ(Number(Create()), first);
  // A null text is refused with false.
  EXPECT_FALSE(manager.DestroyDamageNum(nullptr, 0));
}

TEST_F(DamageTexts, EachExpiryRemovesItsOwnRecord) {
  Manage({TextLook{true, false, {}, 1.0f, {}}, TextLook{true, false, {}, 0.5f, {}}}, 2);
  DamageNumber* slow = Number(Create(0));
  DamageNumber* quick = Number(Create(1));
  // Six frames outlast the quick text's 0.5 but not the slow one's 1.0, so just one record is
  // left.
  Frames(6);
  ASSERT_EQ(manager.ShownCount(), 1);
  EXPECT_EQ(manager.shown().front().Obj.Get(), slow);
  EXPECT_TRUE(slow->IsDisplay());
  EXPECT_FALSE(quick->IsDisplay());
  // The quick text shows again; the slow one's eviction and expiry must not
  // take it back.
  EXPECT_EQ(Number(Create(1)), quick);
  // This is the third text under a cap of two. The slow one is now the oldest record, since the
  // quick one got a new record behind it when it was shown again.
  Number(Create(1));
  EXPECT_FALSE(slow->IsDisplay());
  EXPECT_TRUE(quick->IsDisplay());
  Frames(3);
  // The second showing has its own lifetime, and nothing left from the first may cut it short.
  EXPECT_TRUE(quick->IsDisplay());
}

TEST_F(DamageTexts, ShownRecordsKeepTheirOrderThroughRemovalsAndGrowth) {
  // Records leave from the front, the middle and near the back while more
  // show than the records first held, their start well into the storage.
  Manage({TextLook{true, false, {}, 10.0f, {}}}, 100);
  // A plain list that receives the same additions and removals as the manager, to compare the
  // records with at the end.
  std::vector<DamageNumber*> order;
  auto drop = [&](size_t at) {
    // An ASSERT in a lambda leaves only the lambda, so a failed removal is reported but the test
    // goes on.
    ASSERT_TRUE(manager.DestroyDamageNum(order[at], 0));
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(at));
  };
  // A cap of 100 and a lifetime of 10 keep evictions and expiries out of the picture. The count
  // goes 40, 10, 80, then 76 after four removals, and ends at 96.
  for (int i = 0; i < 40; ++i) order.push_back(Number(Create()));
  for (int i = 0; i < 30; ++i) drop(0);
  for (int i = 0; i < 70; ++i) order.push_back(Number(Create()));
  // Each index refers to the list as the removal before it left it.
  for (size_t at : {size_t{3}, size_t{60}, size_t{40}}) drop(at);
  drop(order.size() - 1);
  for (int i = 0; i < 20; ++i) order.push_back(Number(Create()));
  ASSERT_EQ(manager.ShownCount(), static_cast<int>(order.size()));
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(manager.shown()[i].Obj.Get(), order[i]) << i;
  // A removal must take the timer along with the record, so the two counts stay equal.
  EXPECT_EQ(manager.PendingTimers(), manager.ShownCount());
}

TEST_F(DamageTexts, ADelayedTextShowsAfterItsDelayAndLeavesAtItsLifetime) {
  Manage({TextLook{}});
  DamageNumber* text = Number(Create(0, {}, 0.3f));
  Frames(2);
  // Until its delay is over the text is not displayed, though it already holds a record and a
  // timer.
  EXPECT_FALSE(text->IsDisplay());
  Frames(2);
  EXPECT_TRUE(text->IsDisplay());
  EXPECT_EQ(text->canvasGroup()->alpha, 1.0f);
  Frames(5);
  EXPECT_TRUE(text->IsDisplay());
  // Nine frames after creation the text is still up, and the tenth sends it back.
  Frames(1);
  EXPECT_FALSE(text->IsDisplay());
  EXPECT_EQ(manager.PoolCount(0), 1);
}

TEST_F(DamageTexts, AnEvictedDelayedTextNeverAppears) {
  // With a cap of one, the second text evicts the first while it is still waiting. Two types keep
  // them apart: with one type, the second could be the evicted object itself.
  Manage({TextLook{}, TextLook{}}, 1);
  DamageNumber* delayed = Number(Create(0, {}, 0.3f));
  DamageNumber* next = Number(Create(1));
  ASSERT_NE(delayed, next);
  EXPECT_EQ(manager.PoolCount(0), 1);
  // Runs past the 0.3 delay, when a leftover timer would have made the evicted text appear.
  Frames(5);
  EXPECT_FALSE(delayed->IsDisplay());
  EXPECT_EQ(delayed->canvasGroup()->alpha, 0.0f);
  EXPECT_EQ(manager.ShownCount(), 1);
}

TEST_F(DamageTexts, FlightsWithoutPopupInfoEndWhereTheyStart) {
  Manage({TextLook{false, true, {}, 0.0f, {}}});
  auto* mover = Create(0, {1, 1, 0})->GetComponent<ui::MoveByWorldPosition>();
  // No popup info was set for this type, so there is no offset to fly by, and the flight is over
  // within a frame.
  EXPECT_EQ(mover->StartPos, mover->EndPos);
  Frames(1);
  EXPECT_EQ(manager.ShownCount(), 0);
  EXPECT_EQ(manager.PoolCount(0), 1);
}

TEST_F(DamageTexts, ACritFlightMirrorsItsEndForALeftwardDeviation) {
  Manage({TextLook{false, true, {}, 0.0f, {}}});
  manager.SetPopupInfo(1, DamagePopupInfo{{2, 3}, 1.0f, 0.5f});
  // Only the sign of the deviation matters: -0.1 turns the configured offset of 2 into -2, and 0.1
  // leaves it at 2.
  auto* left = Create(0, {}, 0, 1, {-0.1f, 0, 0})->GetComponent<ui::MoveByWorldPosition>();
  auto* right = Create(0, {}, 0, 1, {0.1f, 0, 0})->GetComponent<ui::MoveByWorldPosition>();
  EXPECT_FLOAT_EQ(left->EndPos.x - left->StartPos.x, -2.0f);
  EXPECT_FLOAT_EQ(right->EndPos.x - right->StartPos.x, 2.0f);
  EXPECT_FLOAT_EQ(right->EndPos.y - right->StartPos.y, 3.0f);
  EXPECT_EQ(right->MoveType, ui::MoveByWorldPosition::EMoveType::Slerp);
}

TEST_F(DamageTexts, BadIndexesAreLoggedAndCostNoShownText) {
  // With a cap of one, a failed creation that evicted first would take this text down, so a bad
  // type has to be found before room is made.
  Manage({TextLook{}}, 1);
  DamageNumber* shown = Number(Create());
  LogCapture log;
  manager.SetPopupInfo(2, DamagePopupInfo{{1, 1}, 0, 1});
  EXPECT_TRUE(Logged(log, "damage type is overflow in set popup info"));
  manager.SetTemplate(8, Template(TextLook{}));
  EXPECT_TRUE(Logged(log, "damage type is overflow in set template"));
  // An authored style past the pools reads as a type without template.
  EXPECT_EQ(Create(8), nullptr);
  // Type 3 lies within the range of pools but was given no template. It ends the same way as type
  // 8, which lies past them.
  EXPECT_EQ(Create(3), nullptr);
  EXPECT_TRUE(Logged(log, "damage type 8 has no template"));
  EXPECT_TRUE(Logged(log, "damage type 3 has no template"));
  EXPECT_TRUE(shown->IsDisplay());
}

TEST_F(DamageTexts, ClearSendsEveryTextBackAndDropsTheTimers) {
  Manage({TextLook{}, TextLook{}});
  Create(0);
  // One text is showing and the other is still waiting for its delay; Clear must send back both.
  Create(1, {}, 0.5f);
  manager.Clear();
  EXPECT_EQ(manager.ShownCount(), 0);
  EXPECT_EQ(manager.PendingTimers(), 0);
  EXPECT_EQ(manager.PoolCount(0), 1);
  EXPECT_EQ(manager.PoolCount(1), 1);
  // Runs well past the delay. A timer that survived Clear could pool a text a second time, and the
  // total would no longer be 2.
  Frames(10);
  EXPECT_EQ(manager.PoolCount(0) + manager.PoolCount(1), 2);
}

TEST_F(DamageTexts, TextsEvictedAndExpiringInOneUpdateAreEachPooledOnce) {
  Manage({TextLook{true, false, {}, 0.2f, {}}}, 3);
  for (int i = 0; i < 3; ++i) Create();
  Frames(1);
  // The second three evict the first three, whose lifetime of 0.2 is nearly over, so eviction and
  // expiry compete for the same texts.
  for (int i = 0; i < 3; ++i) Create();
  Frames(3);
  EXPECT_EQ(manager.ShownCount(), 0);
  // Three objects served all six texts. One returned twice would raise the count above 3.
  EXPECT_EQ(manager.PoolCount(0), 3);
}

TEST_F(DamageTexts, TheCanvasGoingWithTextsPendingLeavesTheManagerSafe) {
  Manage({TextLook{}});
  Create();
  Create(0, {}, 0.3f);
  // Destroying the canvas takes the texts with it while the manager still holds records and timers
  // for one shown and one delayed text.
  platform::engine::Object::Destroy(root->gameObject());
  Frames(12);
  EXPECT_EQ(manager.ShownCount(), 0);
  // Clearing with nothing left to send back must do no harm.
  manager.Clear();
}

struct FlightCase {
  float moveTime;
  float acceleration;
  float speed;
};

TEST_F(DamageTexts, TheMoverSpeedComesFromTimeAndAcceleration) {
  // A move time of 0 gives the fixed speed 100 instead of a division by zero. Without acceleration
  // the speed is 1 over the time, so 0.5 gives 2. An acceleration of 1 lowers the starting speed
  // for 2 seconds from 1/2 to 1/3, as the rest is gained on the way.
  const FlightCase cases[] = {{0.0f, 0.0f, 100.0f}, {2.0f, 1.0f, 1.0f / 3.0f}, {0.5f, 0.0f, 2.0f}};
  for (const FlightCase& c : cases) {
    GameObject* object = GameObject::Create("Flyer");
    object->AddComponent<platform::gui::RectTransform>();
    object->transform().SetParent(&root->transform(), false);
    auto* mover = object->AddComponent<ui::MoveByWorldPosition>();
    mover->MoveTime = c.moveTime;
    mover->Acceleration = c.acceleration;
    mover->SetCamera(camera);
    mover->EndPos = {2, 1, 0};
    mover->Redo();
    EXPECT_FLOAT_EQ(mover->speed(), c.speed) << c.moveTime << " " << c.acceleration;
  }
}

TEST_F(DamageTexts, TheMoverSpeedsUpAndEndsAtItsEnd) {
  GameObject* object = GameObject::Create("Flyer");
  auto* rect = object->AddComponent<platform::gui::RectTransform>();
  object->transform().SetParent(&root->transform(), false);
  auto* mover = object->AddComponent<ui::MoveByWorldPosition>();
  mover->MoveTime = 2.0f;
  mover->Acceleration = 1.0f;
  mover->EndPos = {2, 1, 0};
  mover->SetCamera(camera);
  // The first frame starts the flight at 1/3 a second and moves at the speed before its change.
  engine.RunFrame(0.5f);
  EXPECT_FLOAT_EQ(mover->interp(), 0.5f / 3.0f);
  // The acceleration of 1 adds 0.5 over the half second, but only after the move, so the first
  // step covered 0.5 * 1/3.
  EXPECT_FLOAT_EQ(mover->speed(), 1.0f / 3.0f + 0.5f);
  // The progress passes 1 on the third frame in all: 0.17, 0.58, 1.25. The remaining frames show
  // that the text stays at its end.
  for (int i = 0; i < 10; ++i) engine.RunFrame(0.5f);
  EXPECT_GE(mover->interp(), 1.0f);
  // The world end point (2, 1) lies at (200, 100) on the canvas, at 100 canvas units to a world
  // unit.
  EXPECT_NEAR(rect->anchoredPosition().x, 200.0f, 1e-2f);
  EXPECT_NEAR(rect->anchoredPosition().y, 100.0f, 1e-2f);
}

}  // namespace
}  // namespace view::test
