/*
 * Lets the plain mask build its material, then swaps the unmask material for one that keeps the
 * stencil and writes no colour, and puts the chosen stencil value into the mask material.
 */
#include "ui/MaskEx.h"

#include "platform/engine/Shader.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/StencilMaterial.h"

namespace ui {

using platform::gui::StencilMaterial;

void MaskEx::Awake() { m_nStencilPropertyID = platform::engine::Shader::PropertyToID("_Stencil"); }

std::shared_ptr<platform::gui::Material> MaskEx::GetModifiedMaterial(
    const std::shared_ptr<platform::gui::Material>& baseMaterial) {
  std::shared_ptr<platform::gui::Material> mask = Mask::GetModifiedMaterial(baseMaterial);
  if (!m_KeepStencilRef || !m_MaskMaterial) return mask;
  // Released before the field is overwritten, as the reference to it would otherwise be lost.
  StencilMaterial::Remove(m_UnmaskMaterial);
  m_UnmaskMaterial = StencilMaterial::Add(baseMaterial, 1, platform::gui::StencilOp::Keep,
                                          platform::gui::CompareFunction::Always, platform::gui::ColorWriteMask::None);
  // The renderer has its own pop material field, so replacing the member alone would not reach it.
  if (auto* renderer = GetComponent<platform::gui::CanvasRenderer>()) renderer->popMaterial = m_UnmaskMaterial;
  mask->SetFloat(m_nStencilPropertyID, static_cast<float>(m_nStencilId));
  return mask;
}

}  // namespace ui
