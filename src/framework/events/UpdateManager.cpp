#include "framework/events/UpdateManager.h"

#include <exception>

#include "framework/VT_Exceptions.h"
#include "platform/engine/Time.h"

namespace fw {

void UpdateManager::Add(List& list, const UpdateHandler& handler) {
  if (!handler || list.Contains(handler)) return;
  list.Add(handler);
}

void UpdateManager::Remove(List& list, List& removals, const UpdateHandler& handler) {
  if (!list.Contains(handler) || removals.Contains(handler)) return;
  removals.Add(handler);
}

void UpdateManager::StopAll() {
  ++m_stopCount;
  m_updateList.Clear();
  m_removeUpdateList.Clear();
  m_fixedUpdateList.Clear();
  m_removeFixedUpdateList.Clear();
}

void UpdateManager::Update() { RunPass(m_updateList, m_removeUpdateList, platform::engine::Time::deltaTime()); }

void UpdateManager::FixedUpdate() {
  RunPass(m_fixedUpdateList, m_removeFixedUpdateList, platform::engine::Time::fixedDeltaTime());
}

void UpdateManager::RunPass(List& list, List& removals, float dt) {
  const unsigned stops = m_stopCount;
  // Follows each node's successor when moving on, so handlers appended during the
  // pass are called in it; pending removals keep their nodes linked until the end.
  for (auto* node = list.First(); node != list.End(); node = node->Next()) {
    // A copy: the handler may empty the list, which resets the node's value.
    const UpdateHandler handler = node->Value();
    try {
      handler(dt);
    } catch (const std::exception& e) {
      VT_Exceptions::Process(e);
    } catch (...) {
      VT_Exceptions::Process(std::runtime_error("unknown exception in an update handler"));
    }
    // Emptied by StopAll: the node is back in the list's pool, the walk ends.
    if (m_stopCount != stops) return;
  }
  if (removals.Count() == 0) return;
  for (auto* node = removals.First(); node != removals.End(); node = node->Next()) list.Remove(node->Value());
  removals.Clear();
}

}  // namespace fw
