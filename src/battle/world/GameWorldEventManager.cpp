/*
 * Keeps handlers per event id and delivers a record by two routes: syn handlers run inside
 * DispatchWorldEvent, while asyn ones get the queued record at a later Update. Both routes go
 * through Call, so a handler that throws is logged and the ones after it still run.
 */
#include "battle/world/GameWorldEventManager.h"

#include <exception>

#include "battle/world/GameDebug.h"

namespace GameLogic {

namespace {
void Call(const GameWorldEventManager::Handler& handler, const std::any& record) {
  try {
    handler(record);
  } catch (const std::exception& e) {
    GameDebug::ErrorLog("GameWorldEventManager Error :{0}", e.what());
  } catch (...) {
    GameDebug::ErrorLog("GameWorldEventManager Error :{0}", "unknown failure");
  }
}
}  // namespace

void GameWorldEventManager::RegsiterLitsener(GameWorldEvent id, Handler handler, EventDispatcheType type) {
  if (!handler) return;
  Listener& listener = m_litseners[id];
  (type == EventDispatcheType::Syn ? listener.syn : listener.asyn).push_back(std::move(handler));
}

void GameWorldEventManager::DispatchWorldEvent(GameWorldEvent id, std::any record) {
  auto it = m_litseners.find(id);
  if (it == m_litseners.end()) return;
  // Copies, so that a handler registering another does not change this walk.
  const std::vector<Handler> syn = it->second.syn;
  for (const Handler& handler : syn) Call(handler, record);
  if (!it->second.asyn.empty()) m_afterInvokeActions.push_back({id, std::move(record)});
}

void GameWorldEventManager::Update() {
  // A record queued during the first pass is delivered in the second; one queued during the second
  // waits for the next Update, so handlers that keep dispatching cannot hold this loop forever.
  for (int pass = 0; pass < 2 && !m_afterInvokeActions.empty(); ++pass) {
    m_running.swap(m_afterInvokeActions);
    Deliver(m_running);
    m_running.clear();
  }
}

void GameWorldEventManager::Deliver(std::vector<Pending>& batch) {
  for (const Pending& pending : batch) {
    const std::vector<Handler> asyn = m_litseners[pending.id].asyn;
    for (const Handler& handler : asyn) Call(handler, pending.record);
  }
}

}  // namespace GameLogic
