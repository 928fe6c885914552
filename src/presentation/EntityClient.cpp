/*
 * Gives a battle entity its visible object and keeps that object's height and facing in step with
 * the entity. MakeEntityRepresent creates the nodes and ResetViewParent joins them; after that,
 * heights are written through SetHight, set directly or by a hop. A hop is a speed and a remaining
 * time: MoveToHight works them out, and OnUpdate spends them tick by tick. ReleaseView gives the
 * object back when the component ends.
 */
#include "presentation/EntityClient.h"

#include <cmath>

#include "battle/world/GameEntity.h"
#include "battle/world/GameTime.h"
#include "framework/math/CoordinateSystem2D.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/ShortestNumber.h"
#include "presentation/RepresentAssetObjects.h"
#include "presentation/Transform3DTo2D.h"

namespace view {

using platform::engine::GameObject;
using platform::engine::Vector3;

GameLogic::CharactorRepresent* EntityClient::charactorRepresent() {
  // The flag, not the pointer, records the search, so finding nothing is remembered too and a
  // component added later goes unseen. With several matches the last one wins.
  if (!m_representLooked) {
    m_representLooked = true;
    std::vector<platform::engine::Component*> components;
    gameObject()->GetAllComponents(components);
    for (platform::engine::Component* component : components) {
      if (auto* represent = dynamic_cast<GameLogic::CharactorRepresent*>(component)) m_charactorRepresent = represent;
    }
  }
  return m_charactorRepresent;
}

void EntityClient::SetFolloweEntityRotaion(bool limit) {
  m_limitEntityRotation = limit;
  if (GameLogic::GameEntity* entity = hostEntity()) SetRotation(entity->rotation());
}

void EntityClient::SetRotation(fw::rotation2 rotation) {
  GameObject* node = viewNode.Get();
  if (node == nullptr) return;
  node->transform().SetRotation(m_limitEntityRotation ? fw::CoordinateSystem2D::To2DQuaternion(rotation)
                                                      : fw::CoordinateSystem2D::ToLeftRightQuaternion(rotation));
}

void EntityClient::SetHight(float h) {
  // NaN would fail the test below, be stored as the height and spoil each later tick.
  if (std::isnan(h)) return;
  if (h <= 0.0f) {
    m_hight = 0.0f;
    // Only a fall ends here; a hop still rising keeps its speed and time at height 0.
    if (m_vSpeed < 0.0f) {
      m_vSpeed = 0.0f;
      m_vMoveDuration = 0.0f;
    }
  } else {
    m_hight = h;
  }
  if (GameObject* node = viewNode.Get()) node->transform().localPosition = Vector3(0.0f, m_hight, 0.0f);
}

void EntityClient::MoveToHight(float h, float duration) {
  if (std::isnan(h) || std::isnan(duration)) return;
  m_vMoveDuration = duration;
  if (duration <= 0.0f) {
    SetHight(h);
    m_vSpeed = 0.0f;
    return;
  }
  // Solves h = m_hight + v * t - g * t * t / 2 for v: a hop from 0 back to 0 in 1 second starts at
  // 4.9.
  m_vSpeed = duration * (kGravity * 0.5f) + (h - m_hight) / duration;
  if (GameLogic::GameEntity* entity = hostEntity()) entity->MarkPassWork(kPassWorkBit);
}

void EntityClient::OnUpdate() {
  GameLogic::GameEntity* entity = hostEntity();
  if (entity == nullptr || entity->stopedUpdate || !(m_vMoveDuration > 0.0f)) return;
  const float dt = GameLogic::GameTime::worldDt();
  const float v = m_vSpeed;
  // Stored before SetHight, which tests the new speed and may zero it on landing; the height step
  // uses the old speed in v. From 4.9 with ticks of 0.5, the height goes 0, 1.225, 0, and the hop
  // ends there with the speed at -4.9.
  m_vSpeed = v - kGravity * dt;
  SetHight(m_hight + v * dt - (kGravity * 0.5f) * dt * dt);
  m_vMoveDuration -= dt;
  // Work is left for the next tick while the hop has time.
  if (m_vMoveDuration > 0.0f) entity->MarkPassWork(kPassWorkBit);
}

void EntityClient::MakeEntityRepresent(GameLogic::GameEntity* entity,
                                       const GameLogic::EntityObjectConfig& objectConfig) {
  if (entity == nullptr || !objectConfig.representAsset.IsValid()) return;
  auto* client = entity->gameObject() ? entity->gameObject()->GetComponent<EntityClient>() : nullptr;
  if (client == nullptr) return;
  GameObject* positionNode = GameObject::Create("ViewPositionNode");
  client->viewPositionNode = positionNode;
  // A spread from the engine's generator, never the battle's: entities on one
  // line draw in a stable but varied order.
  const float depth = platform::engine::Random::Range(-0.1f, 0.1f);
  Transform3DTo2D::AttachTo(positionNode, entity->gameObject(), Vector3(0.0f, 0.0f, depth));
  GameObject* instance = RepresentAssetObjects::CreateGameObject(objectConfig.representAsset);
  // The position node stays even when no view could be made; ownership is taken only past this
  // point.
  if (instance == nullptr) return;
  client->viewNode = instance;
  client->m_viewAsset = objectConfig.representAsset;
  client->m_ownsViewNode = true;
  client->ResetViewParent();
}

void EntityClient::ResetViewParent() {
  GameObject* node = viewNode.Get();
  GameObject* positionNode = viewPositionNode.Get();
  if (node == nullptr) return;
  node->transform().SetParent(positionNode ? &positionNode->transform() : nullptr, false);
  node->transform().localPosition = Vector3(0.0f, 0.0f, 0.0f);
  if (GameLogic::GameEntity* entity = hostEntity())
    node->transform().localRotation = fw::CoordinateSystem2D::ToLeftRightQuaternion(entity->rotation());
}

void EntityClient::ReleaseView() {
  // The flag and the reference are cleared first, so a second call does nothing. A view node set
  // from elsewhere is not owned and is left alone.
  if (!m_ownsViewNode) return;
  m_ownsViewNode = false;
  GameObject* node = viewNode.Get();
  viewNode = nullptr;
  // Out from under the entity first, so that the entity's destruction does
  // not take the pooled object with it.
  if (node) {
    node->transform().SetParent(nullptr, true);
    RepresentAssetObjects::DestroyObject(m_viewAsset, node);
  }
}

void EntityClient::DisposeBahevior() { ReleaseView(); }

std::string EntityClient::ReportState() const {
  return "hight=" + platform::engine::ShortestNumber(m_hight) + (m_limitEntityRotation ? " full" : " leftright");
}

}  // namespace view
