// The reference count under the resource subsystem's bundle, asset and scene
// operations: `OnZeroRef` runs once each time the count falls from 1 to 0. The
// count never goes below 0: a release at 0 is logged and ignored. Main thread.
#pragma once

#include <cstdint>

namespace fw {

class SimpleRefCounter {
 public:
  virtual ~SimpleRefCounter() = default;

  virtual std::int32_t RefCount() const { return m_refCount; }
  virtual void SetRefCount(std::int32_t count) { m_refCount = count; }
  virtual void Retain() { ++m_refCount; }
  virtual void Release();
  // Hook for derived classes.
  virtual void OnZeroRef() {}

 private:
  std::int32_t m_refCount = 0;
};

}  // namespace fw
