// Plays an animated PNG on the raw image of its object: one frame at a time on
// one texture it owns, its rect sized and pivoted so that each frame's image
// lands at its offset in the canvas, frames stepped by their delays and looped
// for ever. Idle until the first Load. A component; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/apng/ApngDecoder.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Texture2D.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/RectTransform.h"

namespace ui {

class ApngPlayer : public platform::engine::Component {
 public:
  platform::engine::ObjectRef<platform::gui::RawImage> m_Texture;

  // Reads the whole file; a missing file or refused bytes throw
  // std::runtime_error and keep the animation that plays.
  void Load(const std::string& path);
  void Load(std::span<const std::uint8_t> bytes);

  const std::unique_ptr<platform::apng::ApngDecoder>& handle() const { return m_Handle; }
  const std::shared_ptr<platform::engine::Texture2D>& stream() const { return m_Stream; }
  platform::engine::Vector2 originExtent() const { return m_OriginExtent; }
  std::uint32_t frameId() const { return m_FrameID; }
  float frameDelay() const { return m_FrameDelay; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Init();
  void FrameFlush(const platform::apng::Frame& frame);
  void Show(const platform::apng::Frame& frame);

  std::unique_ptr<platform::apng::ApngDecoder> m_Handle;
  platform::engine::ObjectRef<platform::gui::RectTransform> m_Rect;
  std::shared_ptr<platform::engine::Texture2D> m_Stream;
  platform::engine::Vector2 m_OriginExtent{0, 0};
  std::uint32_t m_FrameID = 0;
  float m_FrameDelay = 0.0f;
};

}  // namespace ui
