// The camera stand-in and the screen it draws on. Nothing renders: a camera
// keeps its projection (orthographic: half the visible height in world units;
// perspective: the vertical field of view) and maps points between the world,
// its screen (the target texture's pixels when it has one, else the screen's)
// and its viewport. The camera looks along its transform's +Z with +Y up.
// The screen's pixel size is a process-wide setting the host may change; the
// orientation follows from it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"

namespace platform::engine {

enum class ScreenOrientation : int {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};

class Screen {
 public:
  static int width() { return s_width; }
  static int height() { return s_height; }
  static void SetResolution(int width, int height) {
    s_width = width;
    s_height = height;
  }
  // A screen taller than wide stands upright, any other lies on its left.
  static ScreenOrientation orientation() {
    return s_height > s_width ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
  }
  // Whether the screen may dim: kNeverSleep, kSystemSetting, or seconds.
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;
  static int sleepTimeout() { return s_sleepTimeout; }
  static void SetSleepTimeout(int value) { s_sleepTimeout = value; }

 private:
  static inline int s_sleepTimeout = kSystemSetting;
  static inline int s_width = 1920;
  static inline int s_height = 1080;
};

// A texture a camera or a video player draws into; only its size is real.
class RenderTexture final : public Object {
 public:
  RenderTexture(int width, int height) : width_(width < 1 ? 1 : width), height_(height < 1 ? 1 : height) {}
  int width() const { return width_; }
  int height() const { return height_; }
  // Release frees what the texture drew into; the size stays.
  void Release() { created_ = false; }
  bool IsCreated() const { return created_; }
  void Create() { created_ = true; }

 private:
  int width_;
  int height_;
  bool created_ = true;
};

// The displays a camera or a canvas may draw on: this machine has one, the screen.
class Display {
 public:
  static int displayCount() { return 1; }
  // A screen point relative to the display it falls on, that display's number
  // in z; the zero vector where displays are not told apart, as here.
  static Vector3 RelativeMouseAt(Vector3) { return {}; }
};

// How a camera takes part in a render pipeline's stack: a base camera draws
// first, then the overlay cameras of its stack in order.
enum class CameraRenderType : int { Base = 0, Overlay = 1 };

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  bool orthographic = true;
  float orthographicSize = 5.0f;
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;
  std::shared_ptr<RenderTexture> targetTexture;
  int targetDisplay = 0;
  CameraRenderType renderType = CameraRenderType::Base;
  // A base camera's overlay cameras, drawn over it in this order.
  std::vector<ObjectRef<Camera>> cameraStack;

  // The first active, enabled camera tagged "MainCamera", in creation order.
  static Camera* main();
  // The active, enabled cameras of the loaded scenes, in creation order.
  static void GetAllCameras(std::vector<Camera*>& out);

  // In line: a view of the camera reads them for every point it maps.
  int pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
  int pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }
  float aspect() const;

  // Screen points are pixels from the bottom-left with z the distance in
  // front of the camera along its forward axis, in world units.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  // From the near plane through the screen point.
  Ray ScreenPointToRay(Vector3 screen) const;

  std::string ReportState() const override;

 private:
  friend class CameraView;
  // The tangent of half the field of view, kept for the angle it was worked
  // out for (its bits): a perspective view asks for it on every mapping.
  float TanHalf() const;
  mutable std::uint32_t tanHalfOf_ = 0;
  mutable float tanHalf_ = 0.0f;
  mutable bool tanHalfKnown_ = false;
};

}  // namespace platform::engine
