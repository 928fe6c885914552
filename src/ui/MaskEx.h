// A UI mask that keeps its stencil after masking: leaving the mask neither
// clears the stencil nor draws, and the mask material writes the stencil
// value `m_nStencilId`. Off, it is the plain mask. Engine component; main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/data/TypeKey.h"
#include "platform/gui/Graphic.h"

namespace ui {

class MaskEx : public platform::gui::Mask {
 public:
  bool m_KeepStencilRef = true;
  std::int32_t m_nStencilId = 2;
  std::int32_t m_nStencilPropertyID = 0;

  std::shared_ptr<platform::gui::Material> GetModifiedMaterial(
      const std::shared_ptr<platform::gui::Material>& baseMaterial) override;

 protected:
  void Awake() override;
};

}  // namespace ui

FW_TYPE_KEY(ui::MaskEx, "MaskEx");
