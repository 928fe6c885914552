// An entity's presence in the collision world: one physics body that follows
// the entity, one solid fixture that area queries and other entities' sensors
// find, any number of sensor regions through which the entity notices others
// entering and leaving, and user flag bits that query callbacks test.
// The body belongs to the physics world it was made in; the component remembers
// that world by a weak handle, so nothing here reaches a body once its world is
// gone. It keeps each region's callback alive while its fixture can report.
// Attached to the entity's object (GameEntity::GetCollisionBehavior); main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/world/EntityBehavior.h"
#include "battle/world/PhysicalWorld.h"
#include "battle/world/Region.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

// Category and mask bits of fixtures.
enum class CollisionLayer : std::uint16_t { Trigger = 0, Agent = 1, StaticObject = 2, Bullet = 4, All = 7 };

constexpr CollisionLayer operator|(CollisionLayer a, CollisionLayer b) {
  return static_cast<CollisionLayer>(static_cast<std::uint16_t>(a) | static_cast<std::uint16_t>(b));
}

enum CollisionUserFlag : std::int32_t { FetchDown = 1 };

// The authored solid body of an entity.
struct CollisionReginConfig {
  Shape shape;
  // Category bits of the solid fixture.
  CollisionLayer layer = CollisionLayer::Trigger;
  // Mask bits of the solid fixture.
  CollisionLayer mask = CollisionLayer::Trigger;
  // Static body when set, else kinematic.
  bool isStatic = false;

  bool Valid() const { return shape.size.x > 0.0f; }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("shape", self.shape);
    v("layer", self.layer);
    v("mask", self.mask);
    v("isStatic", self.isStatic);
  }
};

class CollisionBehavior : public EntityBehavior, public platform::lua::ScriptObject {
 public:
  // One sensor region, held by whoever added it. Empty once removed or once its
  // body or world is gone; copies name the same region.
  class CollisionRegion {
   public:
    CollisionRegion() = default;

    // The sensor fixture, or null.
    physics::Fixture* fixture() const;
    // Removes the sensor (its contacts end and report exits) and forgets it.
    void DestroyRegion();
    // The region's callback, or null.
    std::shared_ptr<PhysicalWorld::CollisionCallbak> GetCollisionCallbak() const;

   private:
    friend class CollisionBehavior;
    struct Sensor;
    explicit CollisionRegion(std::weak_ptr<Sensor> sensor) : m_sensor(std::move(sensor)) {}
    std::weak_ptr<Sensor> m_sensor;
  };

  void OnCreated() override;
  void DisposeBahevior() override;

  // Creates the body (or sets its type on the one there), then the solid fixture.
  void SetBody(const CollisionReginConfig& config);
  // Replaces the solid fixture.
  void SetBodyData(const CollisionReginConfig& config);
  // The shape in the body's frame: centred `offsetLenth` ahead of the body turned
  // by `offsetDegree`, and turned by it too; at the body's origin for length 0.
  std::unique_ptr<physics::Shape> GetShape(const Shape& shape, float offsetLenth, float offsetDegree) const;
  // A sensor of the shape at `offset` (length, degrees) with category 0 and the
  // mask; makes a bare body when there is none. Empty without a callback.
  CollisionRegion AddCollisionTrigger(const Shape& shape, platform::engine::Vector2 offset, bool isStatic,
                                      CollisionLayer mask, std::shared_ptr<PhysicalWorld::CollisionCallbak> callback);
  // Destroys the body in its own world, which ends its contacts and reports the
  // entities inside its sensors as leaving. Nothing when there is no body.
  void DestroyBody();

  void AddUserFlag(std::int32_t bits) { userFlag |= bits; }
  void RemoveUserFlag(std::int32_t bits) { userFlag &= ~bits; }
  bool CheckUserFlag(std::int32_t bits) const { return (userFlag & bits) != 0; }

  // Null when there is none or its world is gone.
  physics::Body* body() const;
  physics::Fixture* bodyFixture() const;

  std::int32_t userFlag = 0;

 protected:
  // An object destroyed without disposal still takes its body along, so that no
  // body keeps a freed entity as its user data.
  void OnDestroy() override { Release(); }

 private:
  // Destroys the body and leaves the host's cache, which must not name an ended component.
  void Release();
  // The physics world of the body, when both are there.
  std::shared_ptr<physics::World> LiveWorld() const;
  physics::Body* EnsureBody(bool isStatic);
  void ForgetSensor(const CollisionRegion::Sensor* sensor);

  physics::Body* m_body = nullptr;
  physics::Fixture* m_bodyFixture = nullptr;
  std::weak_ptr<physics::World> m_world;
  PhysicalWorld* m_physicalWorld = nullptr;
  std::vector<std::shared_ptr<CollisionRegion::Sensor>> m_sensors;
};

}  // namespace GameLogic
