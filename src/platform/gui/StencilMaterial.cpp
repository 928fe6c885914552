/*
 * Hands out clones of a base material, one for each distinct set of settings, and counts their
 * holders in a single list. Add looks for an entry with the same base and settings and raises its
 * count; failing that, it clones the base, writes the settings as floats and registers the clone.
 * Remove and CountOf look up the clone's pointer, not the base's, so a caller must keep what Add
 * returned and hand that back.
 */
#include "platform/gui/StencilMaterial.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Shader.h"

namespace platform::gui {

namespace {

// The entry owns both pointers. Holding the base keeps its address from being reused by another
// material, which the pointer comparison in Add would then mistake for it.
struct Entry {
  std::shared_ptr<Material> base;
  int stencilId;
  StencilOp operation;
  CompareFunction compare;
  ColorWriteMask colorMask;
  int readMask;
  int writeMask;
  std::shared_ptr<Material> material;
  int count = 0;
};

// In the order first asked for; a handful of masks at most.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

std::shared_ptr<Material> StencilMaterial::Add(const std::shared_ptr<Material>& baseMaterial, int stencilId,
                                               StencilOp operation, CompareFunction compareFunction,
                                               ColorWriteMask colorWriteMask, int readMask, int writeMask) {
  // Nothing to test or write: the base serves as it is.
  if (!baseMaterial || (stencilId <= 0 && colorWriteMask == ColorWriteMask::All)) return baseMaterial;
  // The base is compared by identity, so two materials with equal contents still get separate
  // clones.
  for (Entry& entry : Entries()) {
    if (entry.base == baseMaterial && entry.stencilId == stencilId && entry.operation == operation &&
        entry.compare == compareFunction && entry.colorMask == colorWriteMask && entry.readMask == readMask &&
        entry.writeMask == writeMask) {
      ++entry.count;
      return entry.material;
    }
  }
  std::shared_ptr<Material> copy = baseMaterial->Clone();
  copy->SetName("Stencil Id:" + std::to_string(stencilId) + ", Op:" + std::to_string(static_cast<int>(operation)) +
                ", Comp:" + std::to_string(static_cast<int>(compareFunction)) + ", WriteMask:" +
                std::to_string(writeMask) + ", ReadMask:" + std::to_string(readMask) + ", ColorMask:" +
                std::to_string(static_cast<int>(colorWriteMask)) + " (" + baseMaterial->name() + ")");
  copy->SetFloat(engine::Shader::PropertyToID("_Stencil"), static_cast<float>(stencilId));
  copy->SetFloat(engine::Shader::PropertyToID("_StencilOp"), static_cast<float>(operation));
  copy->SetFloat(engine::Shader::PropertyToID("_StencilComp"), static_cast<float>(compareFunction));
  copy->SetFloat(engine::Shader::PropertyToID("_StencilReadMask"), static_cast<float>(readMask));
  copy->SetFloat(engine::Shader::PropertyToID("_StencilWriteMask"), static_cast<float>(writeMask));
  copy->SetFloat(engine::Shader::PropertyToID("_ColorMask"), static_cast<float>(colorWriteMask));
  // The count starts at 1 for this caller. A second equal Add makes it 2, and it then takes two
  // Removes to drop the entry.
  Entries().push_back({baseMaterial, stencilId, operation, compareFunction, colorWriteMask, readMask, writeMask,
                       copy, 1});
  return copy;
}

void StencilMaterial::Remove(const std::shared_ptr<Material>& material) {
  if (!material) return;
  auto& entries = Entries();
  auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.material == material; });
  // A pointer that is no entry's clone ends here, such as a plain base that Add passed through.
  if (found == entries.end()) return;
  // Erasing releases only the registry's references; a clone still held elsewhere stays valid, but
  // the next equal Add makes a new one.
  if (--found->count <= 0) entries.erase(found);
}

int StencilMaterial::CountOf(const std::shared_ptr<Material>& material) {
  for (const Entry& entry : Entries()) {
    if (entry.material == material) return entry.count;
  }
  return 0;
}

int StencilMaterial::size() { return static_cast<int>(Entries().size()); }

}  // namespace platform::gui
