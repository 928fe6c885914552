// The effect player: spawns battle effects from represent assets, taking
// instances from the object caches' effect pool (30 asset keys, 10 instances
// each) or copying the asset object, places, scales and sounds them, removes
// timed ones, and lets a skeletal effect play its destroy animation before it
// is parked again. One per process, on the scene object "EffectPlayer".
// Every pop gets a ticket: a timed removal acts only while its instance still
// carries the ticket it was scheduled with, so a spawner that removed its
// effect early never parks the next spawner's. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/world/ViewFacades.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "presentation/config/RepresentAsset.h"

namespace platform::skeleton {
class SkeletonAnimation;
}
namespace res {
class GameObjectObjectCache;
}

namespace view {

class VfxPlayer : public platform::engine::Component {
 public:
  static constexpr int kPoolKeyCapacity = 30;
  static constexpr int kPoolValueCapacity = 10;
  static constexpr const char* kTag = "vfx";

  // Where one spawn goes: local position and rotation under `parent` (the
  // player's object when none), removed after `duration` seconds when above 0.
  using Arg = GameLogic::VfxPlayArg;
  struct TrashData {
    platform::engine::GameObject* asset = nullptr;
    platform::engine::GameObject* instance = nullptr;
  };
  // Counts since the player started, for the sample's report.
  struct Stats {
    int shown = 0;
    int fromPool = 0;
    int parked = 0;
    int peak = 0;
  };

  // The player; made on a new scene object "EffectPlayer" when there is none.
  static VfxPlayer* Instance();
  // The player when one exists, else null.
  static VfxPlayer* Existing();

  // Null for an asset without an object or whose object does not load.
  platform::engine::GameObject* PlayEffectAsset(const RepresentAsset& asset, const Arg& arg);
  // A live instance of the asset object, popped or copied, with its
  // animations restarted; null for a null asset object.
  platform::engine::GameObject* GetEffect(platform::engine::GameObject* assetObject);
  void SetEffect(platform::engine::GameObject* instance, const Arg& arg);
  static void UseUnscaledTime(platform::engine::GameObject* object);
  // Parks the instance under the asset object (destroys it without one),
  // after its destroy animation when it has one. Ends the instance's ticket.
  void RemoveVfx(platform::engine::GameObject* assetObject, platform::engine::GameObject* instance);
  void TrashEffect(const TrashData& data) { RemoveVfx(data.asset, data.instance); }
  // Destroys the root objects of the active scene tagged "vfx": effects
  // left shown, or playing their destroy animation, when a battle's view goes.
  static void ClearCurrentScene();

  const Stats& stats() const { return m_stats; }
  // Effects shown now (spawned and not yet removed).
  int liveCount() const;
  // Removals and recyclings waiting for their time.
  std::size_t pendingCount() const { return m_pending.size(); }

  std::string TypeName() const override { return "VfxPlayer"; }
  std::string ReportState() const override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Ticket {
    platform::engine::ObjectRef<platform::engine::GameObject> instance;
    std::uint32_t ticket = 0;
  };
  struct Pending {
    enum class Kind : std::uint8_t { TimedRemoval, Recycle };
    Kind kind = Kind::TimedRemoval;
    float due = 0.0f;
    platform::engine::ObjectRef<platform::engine::GameObject> asset;
    platform::engine::ObjectRef<platform::engine::GameObject> instance;
    std::uint32_t ticket = 0;
  };

  res::GameObjectObjectCache* Pool();
  void OnPop(platform::engine::GameObject* instance);
  std::uint32_t IssueTicket(platform::engine::GameObject& instance);
  // The instance's ticket, 0 when it carries none.
  std::uint32_t TicketOf(const platform::engine::GameObject& instance) const;
  void EndTicket(const platform::engine::GameObject& instance);
  void Recycle(platform::engine::GameObject* assetObject, platform::engine::GameObject* instance);
  void Schedule(Pending::Kind kind, float delay, platform::engine::GameObject* asset,
                platform::engine::GameObject& instance, std::uint32_t ticket);

  static inline platform::engine::ObjectRef<VfxPlayer> s_instance;
  // Shared by every call and cleared before each use: the pop hook's list and
  // GetEffect's are two, as the hook runs inside GetEffect.
  static inline std::vector<platform::skeleton::SkeletonAnimation*> s_popSkeletons;
  static inline std::vector<platform::skeleton::SkeletonAnimation*> s_effectSkeletons;

  std::vector<Ticket> m_tickets;
  std::vector<Pending> m_pending;
  std::vector<Pending> m_due;
  std::uint32_t m_nextTicket = 1;
  // Scaled seconds since the player woke, the clock of m_pending.
  float m_clock = 0.0f;
  Stats m_stats;
};

}  // namespace view
