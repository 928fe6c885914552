/*
 * Turns local poses into world ones and edits the object tree, which the GameObjects hold and
 * transforms reach through owner_. World values are cached: WorldUnder compares the cached pose
 * and the parent's version with the present ones, and Compose takes a changed pose under a new
 * version, which makes the children's caches stale at their next read. Matrices, inverses and
 * forward are derived from that pose on demand. The pose setters therefore write just the local
 * fields and invalidate nothing themselves.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace platform::engine {

// The map scales first, then rotates, then moves: with scale 2, no rotation and translation 10, a
// coordinate of 3 goes to 16.
Affine Affine::TRS(Vector3 t, Quaternion r, Vector3 s) {
  // Most placements (every UI rectangle, as a rule) are not rotated.
  if (r.x == 0.0f && r.y == 0.0f && r.z == 0.0f && r.w == 1.0f) {
    Affine a;
    a.m[0][0] = s.x, a.m[1][1] = s.y, a.m[2][2] = s.z;
    a.m[0][3] = t.x, a.m[1][3] = t.y, a.m[2][3] = t.z;
    return a;
  }
  // Columns of the rotation, each scaled by its axis's scale.
  const Vector3 x = r * Vector3(1, 0, 0);
  const Vector3 y = r * Vector3(0, 1, 0);
  const Vector3 z = r * Vector3(0, 0, 1);
  Affine a;
  a.m[0][0] = x.x * s.x, a.m[0][1] = y.x * s.y, a.m[0][2] = z.x * s.z, a.m[0][3] = t.x;
  a.m[1][0] = x.y * s.x, a.m[1][1] = y.y * s.y, a.m[1][2] = z.y * s.z, a.m[1][3] = t.y;
  a.m[2][0] = x.z * s.x, a.m[2][1] = y.z * s.y, a.m[2][2] = z.z * s.z, a.m[2][3] = t.z;
  return a;
}

// Inverts the 3 x 3 part through its cofactors divided by the determinant, then derives the
// translation from that result.
Affine Affine::Inverse() const {
  const float a = m[0][0], b = m[0][1], c = m[0][2];
  const float d = m[1][0], e = m[1][1], f = m[1][2];
  const float g = m[2][0], h = m[2][1], i = m[2][2];
  const float c00 = e * i - f * h, c01 = c * h - b * i, c02 = b * f - c * e;
  const float det = a * c00 + b * (f * g - d * i) + c * (d * h - e * g);
  // A scale of 0 on an axis flattens space and has no inverse; a default Affine is returned
  // instead of dividing by zero.
  if (det == 0.0f) return {};
  const float k = 1.0f / det;
  Affine r;
  r.m[0][0] = c00 * k, r.m[0][1] = c01 * k, r.m[0][2] = c02 * k;
  r.m[1][0] = (f * g - d * i) * k, r.m[1][1] = (a * i - c * g) * k, r.m[1][2] = (c * d - a * f) * k;
  r.m[2][0] = (d * h - e * g) * k, r.m[2][1] = (b * g - a * h) * k, r.m[2][2] = (a * e - b * d) * k;
  // From q = A * p + t follows p = A^-1 * q - A^-1 * t. With scale 2 and translation 10 the
  // inverse has 0.5 and -5, which takes 16 back to 3.
  const Vector3 t(m[0][3], m[1][3], m[2][3]);
  const Vector3 back = r.MultiplyVector(t);
  r.m[0][3] = -back.x, r.m[1][3] = -back.y, r.m[2][3] = -back.z;
  return r;
}

// The product applies b first, then a. The fourth row, 0 0 0 1, is implied, which is why a's
// translation enters in the last lane alone.
Affine operator*(const Affine& a, const Affine& b) {
  // A row of the product at once, each lane summed in the order
  // a0 * b0 + a1 * b1 + a2 * b2, then a3 in the translation lane. The other
  // lanes add -0, which leaves every float as it is (a -0 sum stays -0).
  using Four = float __attribute__((vector_size(16)));
  Four b0, b1, b2;
  std::memcpy(&b0, b.m[0], sizeof b0);
  std::memcpy(&b1, b.m[1], sizeof b1);
  std::memcpy(&b2, b.m[2], sizeof b2);
  Affine r;
  for (int row = 0; row < 3; ++row) {
    const float* at = a.m[row];
    const Four translation = {-0.0f, -0.0f, -0.0f, at[3]};
    const Four v = at[0] * b0 + at[1] * b1 + at[2] * b2 + translation;
    std::memcpy(r.m[row], &v, sizeof v);
  }
  return r;
}

Transform* Transform::root() const {
  if (!owner_) return nullptr;
  GameObject* o = owner_;
  while (o->parent_) o = o->parent_;
  return &o->transform_;
}

int Transform::childCount() const { return owner_ ? owner_->childCount() : 0; }

Transform* Transform::GetChild(int index) const {
  GameObject* child = owner_ ? owner_->GetChild(index) : nullptr;
  return child ? &child->transform_ : nullptr;
}

// Walks down one name per step. Empty steps are skipped, so "a//b" and "/a/b" find the same as
// "a/b", and an empty path answers this transform.
Transform* Transform::Find(std::string_view path) const {
  if (!owner_) return nullptr;
  const GameObject* at = owner_;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (step.empty()) continue;
    const GameObject* next = nullptr;
    // The first live child of that name is final: when two share a name and only the second has
    // the rest of the path, the answer is null.
    for (const GameObject* child : at->children_) {
      if (!child->IsDestroyed() && child->name() == step) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<Transform*>(&at->transform_);
}

// The walk starts at this transform, so it counts as a child of itself; a null ancestor gives
// false.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == ancestor) return true;
  return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (!owner_) return;
  GameObject* target = parent ? parent->owner_ : nullptr;
  if (target == owner_->parent_) return;
  // The world pose must be read before the move, since afterwards it would be composed under the
  // new parent.
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  const Vector3 worldScale = lossyScale();
  owner_->SetParent(target);
  // When the object did not end up under the target, the local pose is left alone.
  if (owner_->parent_ != target || !worldPositionStays) return;
  if (!parent) {
    localPosition = worldPosition;
    localRotation = worldRotation;
    localScale = worldScale;
    return;
  }
  localPosition = parent->InverseTransformPoint(worldPosition);
  // World rotation is parent * local, so the parent's inverse goes on the left.
  localRotation = Inverse(parent->rotation()) * worldRotation;
  // A world scale of 6 under a parent of 2 becomes 3 locally. An axis the parent scales by 0 gets
  // 0, as no local value could restore it.
  const Vector3 p = parent->lossyScale();
  localScale = {p.x != 0 ? worldScale.x / p.x : 0.0f, p.y != 0 ? worldScale.y / p.y : 0.0f,
                p.z != 0 ? worldScale.z / p.z : 0.0f};
}

int Transform::GetSiblingIndex() const {
  if (!owner_ || !owner_->parent_) return 0;
  const auto& siblings = owner_->parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), owner_) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!owner_ || !owner_->parent_) return;
  auto& siblings = owner_->parent_->children_;
  // Removed before the index is clamped, so the index counts the other siblings: moving A to 1 in
  // A, B, C leaves B, C and then gives B, A, C.
  std::erase(siblings, owner_);
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, owner_);
  ++GameObject::s_hierarchyEpoch;
}

void Transform::SetAsLastSibling() {
  // The full count is one too many once the object is taken out; the clamp in SetSiblingIndex
  // turns it into the end.
  if (owner_ && owner_->parent_) SetSiblingIndex(static_cast<int>(owner_->parent_->children_.size()));
}

const Transform::WorldCache& Transform::WorldUnder() const {
  // The check alone, which nearly every read ends in; composing anew is
  // apart, so that the check costs no more than its comparisons.
  const Transform* up = parent();
  // The parent is brought up to date first, so a change anywhere above shows as a new version
  // here. 0 stands for no parent.
  const std::uint64_t parentVersion = up ? up->World().version : 0;
  const WorldCache& c = cache_;
  if (c.version != 0 && c.parentVersion == parentVersion && SamePose(c)) [[likely]] return c;
  return Compose(up ? &up->cache_ : nullptr, parentVersion);
}

const Transform::WorldCache& Transform::Compose(const WorldCache* above, std::uint64_t parentVersion) const {
  WorldCache& c = cache_;
  c.localPosition = localPosition;
  c.localRotation = localRotation;
  c.localScale = localScale;
  c.parentVersion = parentVersion;
  // Versions come from one counter for all transforms, so two parents never share one, and moving
  // under another parent is noticed even when neither has changed.
  c.version = ++s_lastVersion;
  // Everything derived from the old pose is dropped here; the readers rely on these flags alone.
  c.worldKnown = false;
  c.inverseKnown = false;
  c.forwardKnown = false;
  if (!above) {
    c.rotation = localRotation;
    c.lossyScale = localScale;
    return c;
  }
  c.rotation = above->rotation * localRotation;
  const Vector3 p = above->lossyScale;
  // Multiplies axis by axis and ignores rotation in between, so skew from an unevenly scaled
  // parent shows in the world matrix but not here.
  c.lossyScale = {p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
  return c;
}

const Affine& Transform::WorldMatrix() const {
  const WorldCache& c = World();
  if (c.worldKnown) [[likely]] return cache_.world;
  // The check just took every cache up the chain to the present pose, and a
  // known map is the one of its cache's pose: the maps missing are composed
  // from the nearest known one down, without checking the chain again.
  constexpr int kChain = 32;
  const Transform* chain[kChain];
  int count = 0;
  const Transform* t = this;
  while (t && !t->cache_.worldKnown) {
    if (count == kChain) {
      // Deeper than any scene of ours: the parent's own read composes the rest.
      const Affine local = Affine::TRS(c.localPosition, c.localRotation, c.localScale);
      const Transform* up = parent();
      // The parent's call starts with a chain of its own, so any depth is covered, 32 levels at a
      // time.
      cache_.world = up ? up->WorldMatrix() * local : local;
      cache_.worldKnown = true;
      return cache_.world;
    }
    chain[count++] = t;
    t = t->parent();
  }
  // Runs from the topmost missing map down, so the parent's map is known by the time a child
  // multiplies by it.
  while (count > 0) {
    const Transform* at = chain[--count];
    WorldCache& own = at->cache_;
    // The pose is the one the check took (the cache holds it).
    const Affine local = Affine::TRS(own.localPosition, own.localRotation, own.localScale);
    const Transform* up = at->parent();
    own.world = up ? up->cache_.world * local : local;
    own.worldKnown = true;
  }
  return cache_.world;
}

const Affine& Transform::WorldInverse() const {
  // Has to come before the flag is read: its check clears inverseKnown when the pose has changed.
  const Affine& world = WorldMatrix();
  if (!cache_.inverseKnown) {
    cache_.inverse = world.Inverse();
    cache_.inverseKnown = true;
  }
  return cache_.inverse;
}

Affine Transform::worldToLocalMatrix() const { return WorldInverse(); }

Transform::WorldMaps Transform::worldMaps() const {
  // This call also refreshes cache_.world, so it must stay ahead of the line that reads it.
  const Affine& inverse = WorldInverse();
  return {cache_.world, inverse};
}

void Transform::SetPosition(Vector3 world) {
  const Transform* up = parent();
  localPosition = up ? up->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(Quaternion world) {
  const Transform* up = parent();
  localRotation = up ? Inverse(up->rotation()) * world : world;
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
  const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the world case below multiplies
    // on the left of the world rotation.
    localRotation = localRotation * turn;
    return;
  }
  SetRotation(turn * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
  // Turns the offset from the point, not the position itself: half a turn about y around x = 1
  // takes x = 3, offset 2, to 1 - 2 = -1.
  SetPosition(point + turn * (position() - point));
  SetRotation(turn * rotation());
}

Vector3 Transform::forward() const {
  // World() clears forwardKnown after a change of pose, so the flag is read only afterwards.
  const WorldCache& c = World();
  if (!c.forwardKnown) {
    cache_.forward = c.rotation * Vector3(0, 0, 1);
    cache_.forwardKnown = true;
  }
  return cache_.forward;
}

std::shared_ptr<const void> ScriptLife(const Transform& transform) {
  // Without an owner each call makes a new token that nothing else holds, so the result is never
  // null.
  if (!transform.owner_) return std::make_shared<char>();
  return ObjectScriptLife(*transform.owner_);
}

}  // namespace platform::engine
