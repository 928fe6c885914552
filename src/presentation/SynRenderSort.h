// Draw order from view depth: at the end of each frame, after every
// projection, each enabled sorter sets its object's renderer's sorting order
// to -trunc(world z * ratio), so objects farther up the battlefield draw
// behind nearer ones. Sorters register while enabled in one list that a frame
// hook walks; a sorter that finds no renderer when it starts disables itself.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Renderer.h"

namespace view {

class SynRenderSort : public platform::engine::Component {
 public:
  float ratio = 1.0f;

  // -trunc(z * ratio), toward zero; a product that is not a number or whose
  // order lies outside the integers gives the smallest integer.
  static std::int32_t GetSortingOrder(float z, float ratio);
  // Kept as the scripts know it: it does nothing.
  static void SetSortingOrder(platform::engine::GameObject* /*object*/, float /*ratio*/) {}

  platform::engine::Renderer* renderer() const { return m_renderer; }
  // Sets the renderer's order from the object's depth now.
  void Sort();
  // Every enabled sorter's Sort; the frame hook's work.
  static void SortAll();

  std::string TypeName() const override { return "SynRenderSort"; }

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Join();
  void Leave();
  platform::engine::Renderer* m_renderer = nullptr;
  bool m_started = false;
  // Where this sorter sits in the list; -1 while it is in none.
  int m_slot = -1;
};

}  // namespace view
