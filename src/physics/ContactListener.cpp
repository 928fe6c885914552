/*
 * Decides whether two fixtures may collide: sensor pairs are refused first, then a shared group
 * decides, then the category masks.
 */
#include "physics/ContactListener.h"

#include "physics/Fixture.h"

namespace physics {

bool ContactFilter::ShouldCollide(const Fixture* fixtureA, const Fixture* fixtureB) {
  if (fixtureA->IsSensor() && fixtureB->IsSensor()) return false;
  const Filter& filterA = fixtureA->GetFilterData();
  const Filter& filterB = fixtureB->GetFilterData();
  // Group -2 on both refuses the pair and 3 on both admits it, masks unread; 3 against 5 falls
  // through to the masks.
  if (filterA.groupIndex == filterB.groupIndex && filterA.groupIndex != 0) return filterA.groupIndex > 0;
  return (filterA.maskBits & filterB.categoryBits) != 0 || (filterA.categoryBits & filterB.maskBits) != 0;
}

bool ContactFilter::RayCollide(const Fixture* userData, const Fixture* fixture) {
  if (userData == nullptr) return true;
  // The call is virtual, so a derived filter's rule applies here too.
  return ShouldCollide(userData, fixture);
}

}  // namespace physics
