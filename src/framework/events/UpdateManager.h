// UpdateManager: per-frame and fixed-step handlers for code that is not itself an
// engine component (the procedure manager, script hosts). It owns the four handler
// lists, not the handlers' targets: whoever adds a bound handler removes it before
// its target goes. Removals wait for the end of a pass, so a handler whose removal
// is pending is still called in that pass. A failing handler is reported and the
// pass goes on. Main thread only.
#pragma once

#include "framework/events/Delegate.h"
#include "framework/containers/LessGCList.h"
#include "framework/Singleton.h"

namespace fw {

using UpdateHandler = Delegate<void(float)>;

class UpdateManager : public ComponentSingleton<UpdateManager> {
 public:
  // Nothing when an equal handler is already registered.
  void AddUpdate(const UpdateHandler& handler) { Add(m_updateList, handler); }
  // Nothing unless the handler is registered and its removal is not yet pending.
  void RemoveUpdate(const UpdateHandler& handler) { Remove(m_updateList, m_removeUpdateList, handler); }
  void AddFixedUpdate(const UpdateHandler& handler) { Add(m_fixedUpdateList, handler); }
  void RemoveFixedUpdate(const UpdateHandler& handler) { Remove(m_fixedUpdateList, m_removeFixedUpdateList, handler); }
  // Empties all four lists; a pass in progress ends after the handler that called it.
  void StopAll();

  int UpdateCount() const { return m_updateList.Count(); }
  int FixedUpdateCount() const { return m_fixedUpdateList.Count(); }

 protected:
  void Update() override;
  void FixedUpdate() override;

 private:
  using List = LessGCList<UpdateHandler>;
  static void Add(List& list, const UpdateHandler& handler);
  static void Remove(List& list, List& removals, const UpdateHandler& handler);
  void RunPass(List& list, List& removals, float dt);

  List m_updateList{8};
  List m_removeUpdateList{8};
  List m_fixedUpdateList{8};
  List m_removeFixedUpdateList{8};
  unsigned m_stopCount = 0;  // StopAll calls so far, so that a pass sees its list emptied
};

}  // namespace fw

FW_TYPE_KEY(fw::UpdateManager, "Vantor.Common.UpdateManager");
