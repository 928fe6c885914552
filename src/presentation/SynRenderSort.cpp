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
  for (SynRenderSort* sorter : Sorters().sorters) sorter->Sort();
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
