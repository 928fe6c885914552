#include "presentation/SynRenderSort.h"

#include <cmath>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace view {
namespace {

struct SortList {
  std::vector<SynRenderSort*> sorters;
  std::uint64_t hookedEngine = 0;
};

SortList& Sorters() {
  static SortList list;
  return list;
}

// One end-of-frame hook per engine: sorting comes after every LateUpdate, so
// after every projection of the frame.
void HookEngine() {
  platform::engine::Engine* engine = platform::engine::Engine::Current();
  SortList& list = Sorters();
  if (engine == nullptr || list.hookedEngine == engine->serial()) return;
  list.hookedEngine = engine->serial();
  engine->AddFrameHook(platform::engine::FramePhase::EndOfFrame, [] { SynRenderSort::SortAll(); });
}

}  // namespace

std::int32_t SynRenderSort::GetSortingOrder(float z, float ratio) {
  const float product = z * ratio;
  const double order = -std::trunc(static_cast<double>(product));
  constexpr double lowest = std::numeric_limits<std::int32_t>::min();
  constexpr double highest = std::numeric_limits<std::int32_t>::max();
  // The comparisons are false for NaN too.
  if (!(order >= lowest && order <= highest)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(order);
}

void SynRenderSort::Sort() {
  if (m_renderer == nullptr) return;
  // Through the object, whose transform accessor is inline: every sorter
  // runs every frame.
  m_renderer->sortingOrder = GetSortingOrder(gameObject()->transform().position().z, ratio);
}

void SynRenderSort::SortAll() {
  // Each sort reads a chain of objects (sorter, object, transform, parent's
  // transform) that a frame's many sorters spread over more memory than the
  // cache keeps: the chains of the sorters a few places ahead are fetched a
  // link at a time, so that each sort finds its own in the cache.
  const std::vector<SynRenderSort*>& sorters = Sorters().sorters;
  const std::size_t count = sorters.size();
  constexpr std::size_t kSorterAhead = 12, kObjectAhead = 8, kParentAhead = 4;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kSorterAhead < count) __builtin_prefetch(&sorters[i + kSorterAhead]->m_renderer);
    if (i + kObjectAhead < count) {
      const SynRenderSort* ahead = sorters[i + kObjectAhead];
      __builtin_prefetch(&ahead->gameObject()->transform());
      __builtin_prefetch(ahead->m_renderer);
    }
    if (i + kParentAhead < count) {
      if (const platform::engine::Transform* up = sorters[i + kParentAhead]->gameObject()->transform().parent()) {
        const char* at = reinterpret_cast<const char*>(up);
        __builtin_prefetch(at);
        __builtin_prefetch(at + 64);
        __builtin_prefetch(at + 128);
      }
    }
    sorters[i]->Sort();
  }
}

void SynRenderSort::Start() {
  m_started = true;
  m_renderer = GetComponent<platform::engine::Renderer>();
  if (m_renderer == nullptr) {
    SetEnabled(false);
    return;
  }
  Join();
}

void SynRenderSort::OnEnable() {
  if (m_started && m_renderer) Join();
}

void SynRenderSort::OnDisable() { Leave(); }
void SynRenderSort::OnDestroy() { Leave(); }

void SynRenderSort::Join() {
  if (m_slot >= 0) return;
  HookEngine();
  auto& sorters = Sorters().sorters;
  m_slot = static_cast<int>(sorters.size());
  sorters.push_back(this);
}

void SynRenderSort::Leave() {
  if (m_slot < 0) return;
  auto& sorters = Sorters().sorters;
  // Swap-remove: the order of sorting does not matter, each sets its own.
  SynRenderSort* last = sorters.back();
  sorters[static_cast<std::size_t>(m_slot)] = last;
  last->m_slot = m_slot;
  sorters.pop_back();
  m_slot = -1;
}

}  // namespace view
