// The base of authored data assets that hold one object: GetData hands out the
// held object and SetData stores one, which a derived asset accepts only when
// it is of its content type. The asset owns what it holds; the pointer GetData
// gives is valid until the next SetData or the asset's end. Main thread only.
#pragma once

#include <any>

namespace fw {

class ScriptableDataWrapper {
 public:
  virtual ~ScriptableDataWrapper() = default;

  // A pointer to the held object in the `any` (as T*), or an empty `any`.
  virtual std::any GetData() = 0;
  // Stores a copy of `obj` when it holds a value of the content type; false,
  // storing nothing, otherwise.
  virtual bool SetData(const std::any& obj) = 0;
};

}  // namespace fw
