#include "ui/ApngPlayer.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "platform/engine/Time.h"

namespace ui {

using platform::apng::ApngDecoder;
using platform::apng::Frame;
using platform::engine::Texture2D;
using platform::engine::TextureWrapMode;
using platform::engine::Vector2;

void ApngPlayer::Awake() {
  if (auto* image = m_Texture.Get()) image->SetEnabled(false);
  SetEnabled(false);
  m_Rect = GetComponent<platform::gui::RectTransform>();
}

void ApngPlayer::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read \"" + path + "\": " + std::strerror(errno));
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read \"" + path + "\": " + std::strerror(errno));
  Load(bytes);
}

void ApngPlayer::Load(std::span<const std::uint8_t> bytes) {
  // Decoded aside first: refused bytes leave the animation that plays.
  auto decoded = std::make_unique<ApngDecoder>(bytes);
  m_Handle = std::move(decoded);
  Init();
}

void ApngPlayer::Show(const Frame& frame) { m_Stream->LoadRawFrame(frame.width, frame.height, frame.rgba); }

void ApngPlayer::Init() {
  const auto& frames = m_Handle->frames();
  if (frames.empty()) return;
  m_Stream = std::make_shared<Texture2D>(100, 100);
  m_Stream->SetWrapMode(TextureWrapMode::Clamp);
  Show(frames[0]);
  // Flushed before the half size is taken: on a later load frame 0 is placed
  // with the previous animation's half size until the next frame.
  FrameFlush(frames[0]);
  auto* image = m_Texture.Get();
  if (image) image->texture = m_Stream;
  if (frames[0].control)
    m_OriginExtent = Vector2{static_cast<float>(frames[0].control->width) / 2.0f,
                             static_cast<float>(frames[0].control->height) / 2.0f};
  m_FrameID = 1;
  if (image) image->SetEnabled(true);
  SetEnabled(frames.size() > 1);
}

void ApngPlayer::FrameFlush(const Frame& frame) {
  auto* rect = m_Rect.Get();
  if (!frame.control || !rect) return;
  const auto& control = *frame.control;
  // A denominator of 0 means hundredths.
  const float denominator = control.delayDen == 0 ? 100.0f : static_cast<float>(control.delayDen);
  m_FrameDelay = static_cast<float>(control.delayNum) / denominator;
  const float width = static_cast<float>(control.width);
  const float height = static_cast<float>(control.height);
  rect->SetSizeDelta(Vector2{width, height});
  if (m_OriginExtent.x > 0 && m_OriginExtent.y > 0) {
    rect->SetPivot(Vector2{(m_OriginExtent.x - static_cast<float>(control.xOffset)) / width,
                           (height - (m_OriginExtent.y - static_cast<float>(control.yOffset))) / height});
  }
}

void ApngPlayer::Update() {
  if (!m_Stream || !m_Handle) return;
  m_FrameDelay -= platform::engine::Time::deltaTime();
  if (m_FrameDelay > 0) return;
  const auto& frames = m_Handle->frames();
  const Frame& frame = frames[m_FrameID];
  ++m_FrameID;
  Show(frame);
  FrameFlush(frame);
  if (m_FrameID >= frames.size()) m_FrameID = 0;
}

}  // namespace ui
