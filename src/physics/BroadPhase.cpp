#include "physics/BroadPhase.h"

namespace physics {

BroadPhase::BroadPhase() {
  m_moveBuffer.reserve(16);
  m_earlierMoveEntry.reserve(16);
  m_pairBuffer.reserve(16);
}

void BroadPhase::BufferMove(int proxyId) {
  // Sized with the tree's pool, which only grows: no allocation once warm.
  if (m_lastMoveEntry.size() < static_cast<std::size_t>(m_tree.Capacity())) {
    m_lastMoveEntry.resize(static_cast<std::size_t>(m_tree.Capacity()), -1);
  }
  m_earlierMoveEntry.push_back(m_lastMoveEntry[proxyId]);
  m_lastMoveEntry[proxyId] = static_cast<int>(m_moveBuffer.size());
  m_moveBuffer.push_back(proxyId);
}

int BroadPhase::CreateProxy(const AABB& aabb, void* userData) {
  const int proxyId = m_tree.CreateProxy(aabb, userData);
  ++m_proxyCount;
  BufferMove(proxyId);
  return proxyId;
}

void BroadPhase::DestroyProxy(int proxyId) {
  for (int entry = m_lastMoveEntry[proxyId]; entry != -1; entry = m_earlierMoveEntry[entry]) {
    m_moveBuffer[entry] = DynamicTree::ProxyFree;
  }
  m_lastMoveEntry[proxyId] = -1;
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
