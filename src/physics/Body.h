// `Body`: a rigid frame placed in the `World`, carrying a singly linked list of
// fixtures (which it owns) and the heads of its contact and joint edge lists.
// Owned by the world from `CreateBody`; a destroyed body stays readable until
// the end of the world's next `Step`, and a second destroy is ignored. The
// battle places static and kinematic bodies only, through `SetTransform`.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "physics/Shape.h"
#include "physics/Transform.h"

namespace physics {

class Fixture;
class World;
struct ContactEdge;
struct FixtureDef;
struct JointEdge;

enum class BodyType { Static = 0, Kinematic = 1, Dynamic = 2, MaxTypes = 3 };

enum class BodyFlags : std::uint32_t {
  Island = 1,
  Awake = 2,
  AutoSleep = 4,
  Bullet = 8,
  FixedRotation = 16,
  Enabled = 32,
  TOI = 64,
};

struct BodyDef {
  bool allowSleep = true;
  float angle = 0.0f;
  float angularDamping = 0.0f;
  float angularVelocity = 0.0f;
  bool awake = true;
  bool bullet = false;
  bool enabled = true;
  bool fixedRotation = false;
  float gravityScale = 1.0f;
  float linearDamping = 0.0f;
  Vector2 linearVelocity;
  Vector2 position;
  BodyType type = BodyType::Static;
  void* userData = nullptr;
};

class Body {
 public:
  Body(const BodyDef& bd, World* world);
  ~Body();
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

  Fixture* CreateFixture(const FixtureDef& def);
  Fixture* CreateFixture(const Shape& shape, float density);
  void DestroyFixture(Fixture* fixture);

  // Ignored while the world is locked, for moves shorter than the world's
  // minimum move step, and (with a logged error) for non-finite input.
  void SetTransform(Vector2 position, float angle);
  const Transform& GetTransform() const { return m_xf; }
  Vector2 GetPosition() const { return m_xf.p; }
  float GetAngle() const { return m_sweep.a; }
  Vector2 GetWorldCenter() const { return m_sweep.c; }
  Vector2 GetLocalCenter() const { return m_sweep.localCenter; }

  void SetType(BodyType type);
  BodyType GetType() const { return m_type; }
  // Deferred to the end of the step while the world is locked.
  void SetEnabled(bool flag);
  bool IsEnabled() const { return HasFlag(BodyFlags::Enabled); }
  void SetAwake(bool flag);
  bool IsAwake() const { return HasFlag(BodyFlags::Awake); }
  void SetSleepingAllowed(bool flag);
  bool IsSleepingAllowed() const { return HasFlag(BodyFlags::AutoSleep); }
  void SetBullet(bool flag);
  bool IsBullet() const { return HasFlag(BodyFlags::Bullet); }
  void SetFixedRotation(bool flag);
  bool IsFixedRotation() const { return HasFlag(BodyFlags::FixedRotation); }

  void SetFlag(BodyFlags flag) { m_flags |= static_cast<std::uint32_t>(flag); }
  void UnsetFlag(BodyFlags flag) { m_flags &= ~static_cast<std::uint32_t>(flag); }
  bool HasFlag(BodyFlags flag) const { return (m_flags & static_cast<std::uint32_t>(flag)) != 0; }

  void SetLinearVelocity(Vector2 v);
  Vector2 GetLinearVelocity() const { return m_linearVelocity; }
  void SetAngularVelocity(float omega);
  float GetAngularVelocity() const { return m_angularVelocity; }
  void ApplyForce(Vector2 force, Vector2 point, bool wake);
  void ApplyForceToCenter(Vector2 force, bool wake);
  void ApplyTorque(float torque, bool wake);
  void ApplyLinearImpulse(Vector2 impulse, Vector2 point, bool wake);
  void ApplyLinearImpulseToCenter(Vector2 impulse, bool wake);
  void ApplyAngularImpulse(float impulse, bool wake);

  float GetMass() const { return m_mass; }
  float GetInertia() const;
  void GetMassData(MassData& data) const;
  void SetMassData(const MassData& data);
  void ResetMassData();

  Vector2 GetWorldPoint(Vector2 localPoint) const;
  Vector2 GetWorldVector(Vector2 localVector) const;
  Vector2 GetLocalPoint(Vector2 worldPoint) const;
  Vector2 GetLocalVector(Vector2 worldVector) const;
  Vector2 GetLinearVelocityFromWorldPoint(Vector2 worldPoint) const;
  Vector2 GetLinearVelocityFromLocalPoint(Vector2 localPoint) const;

  float GetLinearDamping() const { return m_linearDamping; }
  void SetLinearDampling(float d) { m_linearDamping = d; }
  float GetAngularDamping() const { return m_angularDamping; }
  void SetAngularDamping(float d) { m_angularDamping = d; }
  float GetGravityScale() const { return m_gravityScale; }
  void SetGravityScale(float s) { m_gravityScale = s; }

  Fixture* GetFixtureList() const { return m_fixtureList; }
  JointEdge* GetJointList() const { return m_jointList; }
  ContactEdge* GetContactList() const { return m_contactList; }
  Body* GetNext() const { return m_next; }
  World* GetWorld() const { return m_world; }
  int GetFixtureCount() const { return m_fixtureCount; }
  void* GetUserData() const { return UserData; }
  template <typename T>
  T* GetUserData() const {
    return static_cast<T*>(UserData);
  }
  // Tells the world, whose queries may keep what each body stands for.
  void SetUserData(void* data);
  bool IsDestroyed() const { return m_destroyed; }

  bool ShouldCollide(const Body* other) const;
  bool IsConnected(const Body* other) const;

  // Engine-internal.
  void ToCreateFixture(Fixture* fixture);
  void SynchronizeFixtures();
  void SynchronizeTransform();
  // Moves `m_transformRevision` on and tells the contact manager.
  void TransformChanged();
  void Advance(float alpha);
  void DestroyContacts();

  World* m_world;
  float m_angularDamping = 0.0f;
  float m_angularVelocity = 0.0f;
  ContactEdge* m_contactList = nullptr;
  int m_fixtureCount = 0;
  Fixture* m_fixtureList = nullptr;
  std::uint32_t m_flags = 0;
  Vector2 m_force;
  float m_gravityScale = 1.0f;
  float m_I = 0.0f;
  float m_invI = 0.0f;
  float m_invMass = 0.0f;
  int m_islandIndex = 0;
  JointEdge* m_jointList = nullptr;
  float m_linearDamping = 0.0f;
  Vector2 m_linearVelocity;
  float m_mass = 0.0f;
  Body* m_next = nullptr;
  Body* m_prev = nullptr;
  float m_sleepTime = 0.0f;
  Sweep m_sweep;
  float m_torque = 0.0f;
  BodyType m_type = BodyType::Static;
  Transform m_xf;
  // Engine-internal: this body's slot among the world's owned bodies.
  std::size_t m_ownerIndex = 0;
  // Engine-internal: changes whenever `m_xf` or the fixtures' broad-phase
  // boxes may have changed, so that a contact whose two bodies kept theirs
  // knows its fat boxes still overlap and its touching state stands.
  std::uint64_t m_transformRevision = 1;

 private:
  friend class World;
  // Set by the definition and SetUserData only.
  void* UserData = nullptr;
  void ApplyEnabled(bool flag);
  // The rotation of `angle`, as Matrex::CreateRotation gives it.
  Matrix3x2 RotationOf(float angle);

  std::vector<std::unique_ptr<Fixture>> m_ownedFixtures;
  // The last angle placed by SetTransform, by its bits, and its rotation: a
  // moving agent seldom turns, and the cosine and sine are the dearest part
  // of placing it. The same bits give the same rotation, so reusing it is exact.
  std::uint32_t m_placedAngleBits = 0;
  bool m_hasPlacedRotation = false;
  Matrix3x2 m_placedRotation;
  bool m_destroyed = false;
};

}  // namespace physics
