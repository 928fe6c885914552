// The view component of a battle entity in a world with presentation: the
// position node kept at the projection of the entity's logic position, and
// under it the view object, raised by the entity's height (a hop moves it
// under gravity once per logic tick) and turned to its facing. A hop names
// the View bit of its entity's pass work, so an idle view is never called.
// Owned by the entity's object; the view object it made is released when the
// component ends. Main thread only.
#pragma once

#include "battle/world/CharactorRepresent.h"
#include "battle/world/EntityBehavior.h"
#include "battle/world/EntityObjectConfig.h"
#include "battle/world/SelfUpdate.h"
#include "framework/math/rotation2.h"
#include "platform/engine/Object.h"
#include "presentation/config/RepresentAsset.h"

namespace GameLogic {
class GameEntity;
}

namespace view {

class EntityClient : public GameLogic::EntityBehavior, public GameLogic::ISelfUpdate {
 public:
  static constexpr std::uint8_t kPassWorkBit = 0x20;
  static constexpr float kGravity = 9.8f;

  platform::engine::ObjectRef<platform::engine::GameObject> viewPositionNode;
  platform::engine::ObjectRef<platform::engine::GameObject> viewNode;

  // The character view on the same object, looked up once.
  GameLogic::CharactorRepresent* charactorRepresent();
  bool limitEntityRotation() const { return m_limitEntityRotation; }
  void SetFolloweEntityRotaion(bool limit);
  // With a view node: the full facing when limited, else left or right.
  void SetRotation(fw::rotation2 rotation);

  float hight() const { return m_hight; }
  float vSpeed() const { return m_vSpeed; }
  float vMoveDuration() const { return m_vMoveDuration; }
  // 0 or below lands (ending a falling hop); NaN changes nothing.
  void SetHight(float h);
  // A hop reaching `h` when `duration` is over; at once for 0 or less; NaN
  // in either changes nothing.
  void MoveToHight(float h, float duration);
  void OnUpdate() override;
  std::uint8_t PassWorkBit() const override { return kPassWorkBit; }

  // Builds the view of a non-agent entity from the recipe's look.
  static void MakeEntityRepresent(GameLogic::GameEntity* entity, const GameLogic::EntityObjectConfig& objectConfig);
  void ResetViewParent();

  std::string TypeName() const override { return "EntityClient"; }
  std::string ReportState() const override;

 protected:
  void DisposeBahevior() override;

 private:
  void ReleaseView();
  bool m_limitEntityRotation = false;
  float m_hight = 0.0f;
  float m_vSpeed = 0.0f;
  float m_vMoveDuration = 0.0f;
  bool m_representLooked = false;
  GameLogic::CharactorRepresent* m_charactorRepresent = nullptr;
  // The look the view node was made from, for its release.
  RepresentAsset m_viewAsset;
  bool m_ownsViewNode = false;
};

}  // namespace view
