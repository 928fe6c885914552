// The stencil materials that masks draw with: copies of a base material that
// test and write the stencil buffer. Equal requests share one copy; each
// Add is answered by one Remove, and a copy goes from the registry when its
// last holder removes it. Nothing renders; the settings are the copy's floats.
// Main thread only.
#pragma once

#include <memory>

#include "platform/gui/Assets.h"

namespace platform::gui {

enum class StencilOp : int { Keep = 0, Zero = 1, Replace = 2, IncrementSaturate = 3, DecrementSaturate = 4,
                             Invert = 5, IncrementWrap = 6, DecrementWrap = 7 };
enum class CompareFunction : int { Disabled = 0, Never = 1, Less = 2, Equal = 3, LessEqual = 4, Greater = 5,
                                   NotEqual = 6, GreaterEqual = 7, Always = 8 };
// Which colour channels a material writes.
enum class ColorWriteMask : int { None = 0, Alpha = 1, Blue = 2, Green = 4, Red = 8, All = 15 };

class StencilMaterial {
 public:
  // The copy's floats by property id: "_Stencil", "_StencilOp", "_StencilComp",
  // "_StencilReadMask", "_StencilWriteMask", "_ColorMask".
  static std::shared_ptr<Material> Add(const std::shared_ptr<Material>& baseMaterial, int stencilId,
                                       StencilOp operation, CompareFunction compareFunction,
                                       ColorWriteMask colorWriteMask, int readMask = 255, int writeMask = 255);
  // One holder fewer; unknown materials (and null) are ignored.
  static void Remove(const std::shared_ptr<Material>& material);
  // How many holders the copy has (0 when it is not registered).
  static int CountOf(const std::shared_ptr<Material>& material);
  static int size();
};

}  // namespace platform::gui
