#include "physics/BroadPhase.h"

namespace physics {

BroadPhase::BroadPhase() {
  m_moveBuffer.reserve(16);
  m_pairBuffer.reserve(16);
}

int BroadPhase::CreateProxy(const AABB& aabb, void* userData) {
  const int proxyId = m_tree.CreateProxy(aabb, userData);
  ++m_proxyCount;
  BufferMove(proxyId);
  return proxyId;
}

void BroadPhase::DestroyProxy(int proxyId) {
  for (int& entry : m_moveBuffer) {
    if (entry == proxyId) entry = DynamicTree::ProxyFree;
  }
  --m_proxyCount;
  m_tree.DestroyProxy(proxyId);
}

void BroadPhase::MoveProxy(int proxyId, const AABB& aabb, Vector2 displacement) {
  if (m_tree.MoveProxy(proxyId, aabb, displacement)) BufferMove(proxyId);
}

bool BroadPhase::QueryCallback(int proxyId) {
  if (proxyId == m_queryProxyId) return true;
  // The pair of two moved proxies is collected by the query of the larger one.
  if (proxyId > m_queryProxyId && m_tree.WasMoved(proxyId)) return true;
  const Pair pair = proxyId < m_queryProxyId ? Pair{proxyId, m_queryProxyId} : Pair{m_queryProxyId, proxyId};
  m_pairBuffer.push_back(pair);
  return true;
}

}  // namespace physics
