// Reused storage for the snapshots that walks over effects and buffs take, so
// that a walk allocates nothing once its buffer has grown. Buffers form a
// stack: a walk started inside a hook of another walk takes the next buffer
// and never disturbs the outer one. A lease empties its buffer when it ends,
// so no snapshot keeps an object alive past its walk. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace GameLogic {

template <class T>
class ScratchSnapshot {
 public:
  template <class Range>
  explicit ScratchSnapshot(const Range& source) : m_list(Take()) {
    m_list.assign(source.begin(), source.end());
  }
  ~ScratchSnapshot() {
    m_list.clear();
    --Depth();
  }
  ScratchSnapshot(const ScratchSnapshot&) = delete;
  ScratchSnapshot& operator=(const ScratchSnapshot&) = delete;

  const std::vector<T>& list() const { return m_list; }
  auto begin() const { return m_list.begin(); }
  auto end() const { return m_list.end(); }

 private:
  static std::vector<std::unique_ptr<std::vector<T>>>& Levels() {
    static std::vector<std::unique_ptr<std::vector<T>>> levels;
    return levels;
  }
  static std::size_t& Depth() {
    static std::size_t depth = 0;
    return depth;
  }
  // Each level lives behind its own pointer, so a deeper walk growing the stack
  // never moves a buffer an outer walk is reading.
  static std::vector<T>& Take() {
    auto& levels = Levels();
    std::size_t& depth = Depth();
    if (depth == levels.size()) levels.push_back(std::make_unique<std::vector<T>>());
    return *levels[depth++];
  }

  std::vector<T>& m_list;
};

}  // namespace GameLogic
