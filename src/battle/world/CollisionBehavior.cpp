/*
 * Gives an entity one physics body, made on first need, that carries at most one solid fixture and
 * a number of sensor fixtures. The component owns the sensor records, while a region handed to a
 * caller refers to its record weakly and goes empty once the record is dropped. The physics world
 * is held weakly too, so raw body and fixture pointers are used only after LiveWorld has confirmed
 * it still exists. Callbacks of sensors removed during a step are kept until that step ends.
 */
#include "battle/world/CollisionBehavior.h"

#include <algorithm>
#include <utility>

#include "battle/world/GameEntity.h"
#include "battle/world/GameWorld.h"
#include "framework/math/CoordinateSystem2D.h"
#include "physics/Body.h"
#include "physics/Fixture.h"

namespace GameLogic {

// Owned through the component's m_sensors. The fixture's user data is the raw address of
// `callback`, so the record has to keep that object alive as long as the fixture can report
// contacts.
struct CollisionBehavior::CollisionRegion::Sensor {
  physics::Fixture* fixture = nullptr;
  std::shared_ptr<PhysicalWorld::CollisionCallbak> callback;
  CollisionBehavior* owner = nullptr;
};

namespace {

physics::BodyType TypeOf(bool isStatic) { return isStatic ? physics::BodyType::Static : physics::BodyType::Kinematic; }

// The definition only points at `shape`, which must therefore live until CreateFixture returns.
// Layers are cut to their low 16 bits.
physics::FixtureDef FixtureOf(const physics::Shape& shape, bool isSensor, CollisionLayer category, CollisionLayer mask,
                              void* userData) {
  physics::FixtureDef def;
  def.shape = &shape;
  def.friction = 0.0f;
  def.isSensor = isSensor;
  def.filter->categoryBits = static_cast<std::uint16_t>(category);
  def.filter->maskBits = static_cast<std::uint16_t>(mask);
  def.filter->groupIndex = 0;
  def.userData = userData;
  return def;
}

}  // namespace

physics::Fixture* CollisionBehavior::CollisionRegion::fixture() const {
  const std::shared_ptr<Sensor> sensor = m_sensor.lock();
  return sensor && sensor->owner->LiveWorld() ? sensor->fixture : nullptr;
}

std::shared_ptr<PhysicalWorld::CollisionCallbak> CollisionBehavior::CollisionRegion::GetCollisionCallbak() const {
  const std::shared_ptr<Sensor> sensor = m_sensor.lock();
  // A non-null fixture() implies that the record was locked, so `sensor` needs no test of its own.
  return fixture() ? sensor->callback : nullptr;
}

void CollisionBehavior::CollisionRegion::DestroyRegion() {
  const std::shared_ptr<Sensor> sensor = m_sensor.lock();
  if (!sensor) return;
  CollisionBehavior* owner = sensor->owner;
  const std::shared_ptr<physics::World> world = owner->LiveWorld();
  physics::Body* body = world && sensor->fixture ? sensor->fixture->GetBody() : nullptr;
  if (body) {
    // While the world is stepping, the callback must outlive the record dropped below, since the
    // fixture still holds its raw address.
    if (world->IsLocked() && owner->m_physicalWorld) owner->m_physicalWorld->KeepUntilStepEnd(sensor->callback);
    body->DestroyFixture(sensor->fixture);
  }
  // The local shared pointer keeps the record alive while the owner erases its own. A repeated
  // call finds nothing to lock and returns early.
  owner->ForgetSensor(sensor.get());
  m_sensor.reset();
}

void CollisionBehavior::OnCreated() {
  EntityBehavior::OnCreated();
  // The first collision component on an entity takes the slot; a later one leaves it alone, and
  // Release clears it only for the component that holds it.
  if (GameEntity* host = hostEntity(); host && !host->collisionBehavior) host->collisionBehavior = this;
}

void CollisionBehavior::DisposeBahevior() { Release(); }

void CollisionBehavior::Release() {
  DestroyBody();
  if (GameEntity* host = hostEntity(); host && host->collisionBehavior == this) host->collisionBehavior = nullptr;
}

std::shared_ptr<physics::World> CollisionBehavior::LiveWorld() const { return m_body ? m_world.lock() : nullptr; }

physics::Body* CollisionBehavior::body() const { return LiveWorld() ? m_body : nullptr; }

physics::Fixture* CollisionBehavior::bodyFixture() const { return LiveWorld() ? m_bodyFixture : nullptr; }

// `isStatic` counts only when a body is made here; an existing one keeps its type.
physics::Body* CollisionBehavior::EnsureBody(bool isStatic) {
  if (physics::Body* existing = body()) return existing;
  // Whatever is left from a world that has gone is dropped before a new body is made; clearing the
  // records also empties the regions that refer to them.
  m_body = nullptr;
  m_bodyFixture = nullptr;
  m_sensors.clear();
  GameWorld* world = hostEntity() ? hostEntity()->world() : nullptr;
  PhysicalWorld* physicalWorld = world ? world->physicalWorld() : nullptr;
  if (!physicalWorld) return nullptr;
  m_body = physicalWorld->CreateBody(hostEntity(), isStatic);
  if (!m_body) return nullptr;
  m_world = physicalWorld->worldHandle();
  m_physicalWorld = physicalWorld;
  return m_body;
}

void CollisionBehavior::SetBody(const CollisionReginConfig& config) {
  if (physics::Body* existing = body()) {
    // The body is retyped in place, so the sensors already attached to it stay.
    existing->SetType(TypeOf(config.isStatic));
  } else if (!EnsureBody(config.isStatic)) {
    return;
  }
  SetBodyData(config);
}

void CollisionBehavior::SetBodyData(const CollisionReginConfig& config) {
  physics::Body* current = body();
  if (!current) return;
  // The old solid fixture goes first, so calling this again replaces it rather than adding a
  // second.
  if (m_bodyFixture) current->DestroyFixture(std::exchange(m_bodyFixture, nullptr));
  const std::unique_ptr<physics::Shape> shape = GetShape(config.shape, 0.0f, 0.0f);
  m_bodyFixture = current->CreateFixture(FixtureOf(*shape, false, config.layer, config.mask, nullptr));
}

std::unique_ptr<physics::Shape> CollisionBehavior::GetShape(const Shape& shape, float offsetLenth,
                                                            float offsetDegree) const {
  // Without a length there is no direction to work out, but the angle still reaches the shape.
  if (offsetLenth == 0.0f) return PhysicalWorld::GetShape(shape, physics::Vector2(), offsetDegree);
  // The centre follows the entity's facing at this moment, in the body's own
  // frame, which itself turns with the entity: authored offsets are tuned to it.
  const fw::Vector2 facing = hostEntity() != nullptr
                                 ? fw::CoordinateSystem2D::rotate(hostEntity()->rotation(), fw::CoordinateSystem2D::forward)
                                 : fw::CoordinateSystem2D::forward;
  // The angle turns the facing, then the length scales it: facing (1, 0) with length 2 and angle 0
  // puts the centre at (2, 0).
  const fw::Vector2 ahead =
      fw::CoordinateSystem2D::rotate(fw::rotation2::GetRotation2FromDegree(offsetDegree), facing);
  const physics::Vector2 center(ahead.x * offsetLenth, ahead.y * offsetLenth);
  return PhysicalWorld::GetShape(shape, center, offsetDegree);
}

CollisionBehavior::CollisionRegion CollisionBehavior::AddCollisionTrigger(
    const Shape& shape, platform::engine::Vector2 offset, bool isStatic, CollisionLayer mask,
    std::shared_ptr<PhysicalWorld::CollisionCallbak> callback) {
  // Tested before EnsureBody, so a missing callback does not leave a new body behind.
  if (!callback) return {};
  physics::Body* current = EnsureBody(isStatic);
  if (!current) return {};
  // The offset is polar: x is the distance from the entity and y the angle in degrees from its
  // facing.
  const std::unique_ptr<physics::Shape> sensorShape = GetShape(shape, offset.x, offset.y);
  auto sensor = std::make_shared<CollisionRegion::Sensor>();
  sensor->callback = std::move(callback);
  sensor->owner = this;
  sensor->fixture =
      current->CreateFixture(FixtureOf(*sensorShape, true, CollisionLayer::Trigger, mask, sensor->callback.get()));
  // This entry is what keeps the record alive; the returned region alone would be empty at once.
  m_sensors.push_back(sensor);
  return CollisionRegion(sensor);
}

void CollisionBehavior::ForgetSensor(const CollisionRegion::Sensor* sensor) {
  std::erase_if(m_sensors, [sensor](const std::shared_ptr<CollisionRegion::Sensor>& s) { return s.get() == sensor; });
}

void CollisionBehavior::DestroyBody() {
  const std::shared_ptr<physics::World> world = LiveWorld();
  if (world) {
    // Destroyed at the end of the step when it is stepping: the sensors'
    // callbacks must outlive that.
    if (world->IsLocked() && m_physicalWorld) {
      for (const auto& sensor : m_sensors) m_physicalWorld->KeepUntilStepEnd(sensor->callback);
    }
    world->DestroyBody(m_body);
  }
  // Cleared even when the world has already gone. With m_body null LiveWorld answers null, so a
  // second call destroys nothing.
  m_body = nullptr;
  m_bodyFixture = nullptr;
  m_physicalWorld = nullptr;
  m_world.reset();
  m_sensors.clear();
}

}  // namespace GameLogic
