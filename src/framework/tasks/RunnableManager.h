// IRunnable: work that wants one call per frame without being a component.
// RunnableManager: the engine component that calls Run on every registered
// runnable once per frame, in order of adding. It does not own the runnables:
// whoever registers one removes it (or calls UnInit) before it goes. A failing Run
// is reported and the others still run. Main thread only.
#pragma once

#include <vector>

#include "platform/engine/Engine.h"

namespace fw {

class IRunnable {
 public:
  virtual ~IRunnable() = default;
  virtual void Init() = 0;
  virtual void Run() = 0;
  virtual void UnInit() = 0;
};

class RunnableManager : public platform::engine::Component {
 public:
  // The live component, created when missing on a scene object of its own, named
  // after the class and kept across scene loads.
  static RunnableManager* instance();
  ~RunnableManager() override;

  // Empties the list without calling anything on the runnables.
  void Init() { m_runnableList.clear(); }
  // UnInit on every runnable in order, then empties the list.
  void UnInit();
  // Nothing when already present.
  void AddRunnable(IRunnable* r);
  // Removes the first occurrence.
  void RemoveRunnable(IRunnable* r);
  int Count() const { return static_cast<int>(m_runnableList.size()); }

 protected:
  void Update() override;

 private:
  static inline RunnableManager* s_instance = nullptr;
  std::vector<IRunnable*> m_runnableList;
};

}  // namespace fw
