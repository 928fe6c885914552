// A radar chart of a hero's attributes: a regular polygon whose corners can be
// pulled towards the centre one by one, filled or as an outline band, built of
// one quad per corner (plus the closing one) from a reused four-vertex buffer.
// Setting fields or drawing a new polygon waits for the next rebuild; only
// SetVerticesDistances asks for one. A UI graphic; main thread only.
#pragma once

#include <array>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Graphic.h"

namespace ui {

class AttrPolygon : public platform::gui::Graphic {
 public:
  bool fill = true;
  float thickness = 5.0f;
  int sides = 6;
  float rotation = 0.0f;
  std::vector<float> VerticesDistances = std::vector<float>(3);
  float size = 0.0f;

  void DrawPolygon(int newSides);
  void DrawPolygon(int newSides, std::vector<float> distances);
  void DrawPolygon(int newSides, std::vector<float> distances, float newRotation);
  // Sets corner `index` (1-based) to `percent` of the radius when both are in
  // range, and redraws in every case.
  void SetVerticesDistances(int index, int percent);

 protected:
  void Start() override;
  void OnPopulateMesh(platform::gui::VertexHelper& mesh) override;

 private:
  void SetVbo(platform::gui::VertexHelper& mesh, const std::array<platform::engine::Vector2, 4>& positions);
  std::array<platform::gui::UIVertex, 4> vbo_{};
};

}  // namespace ui
