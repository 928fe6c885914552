// The world's event channel for now: numbered world events with handlers that
// run inside the dispatch (Syn) or at the world's event flush in the same tick
// (Asyn, the default). Records travel untyped. The typed buses and the agent
// channels join this class with the event routing work. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace GameLogic {

enum class GameWorldEvent : std::int32_t { GameStart = 0 };

enum class EventDispatcheType : std::int16_t { Asyn = 0, Syn = 1 };

struct GameStartEvent {
  std::int32_t value = 0;
};

class GameWorldEventManager {
 public:
  using Handler = std::function<void(const std::any& record)>;

  void RegsiterLitsener(GameWorldEvent id, Handler handler, EventDispatcheType type = EventDispatcheType::Asyn);
  // Immediate handlers now, in registration order; queued ones at the next flush.
  void DispatchWorldEvent(GameWorldEvent id, std::any record);
  // Runs the queued deliveries, and those queued by them once more; anything
  // queued after that waits for the next flush.
  void Update();

 private:
  struct Listener {
    std::vector<Handler> syn;
    std::vector<Handler> asyn;
  };
  struct Pending {
    GameWorldEvent id;
    std::any record;
  };
  void Deliver(std::vector<Pending>& batch);

  std::map<GameWorldEvent, Listener> m_litseners;
  std::vector<Pending> m_afterInvokeActions;
  std::vector<Pending> m_running;
};

}  // namespace GameLogic
