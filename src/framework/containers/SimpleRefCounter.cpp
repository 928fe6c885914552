/*
 * Gives back one reference, running the zero hook last.
 */
#include "framework/containers/SimpleRefCounter.h"

#include "framework/text/Log.h"

namespace fw {

void SimpleRefCounter::Release() {
  if (m_refCount <= 0) {
    if (auto* log = Log::Error()) log->Put("SimpleRefCounter.Release: released with count {0}", m_refCount);
    // Matters after SetRefCount stored a negative count: -2 becomes 0.
    m_refCount = 0;
    return;
  }
  --m_refCount;
  if (m_refCount == 0) OnZeroRef();
}

}  // namespace fw
