/*
 * Checks the projection between world and view, where the view's height is y + z * ratio and an
 * offset may be added to the depth, and the cache that supplies the ratio. The shared ratio is
 * fixed for the process once it has resolved, so the test of the 0.4 default needs a run in which
 * no configuration was read before it. The cache's own rules are tested on separate instances with
 * a counted source.
 */
#include "presentation/Transform3DTo2D.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using fw::ViewProjection;
using platform::engine::Vector2;
using platform::engine::Vector3;
using view::Transform3DTo2D;

TEST(Transform3DTo2D, ProjectsWithTheGivenRatio) {
  const float r = 0.70721f;
  EXPECT_EQ(Transform3DTo2D::WorldPositionToViewPosition(Vector3(2.0f, 0.0f, 10.0f), r, 0.0f),
            Vector3(2.0f, 10.0f * r, 10.0f));
  EXPECT_EQ(Transform3DTo2D::WorldPositionToViewPosition(Vector3(2.0f, 1.0f, 10.0f), r, 0.0f),
            Vector3(2.0f, 1.0f + 10.0f * r, 10.0f));
  EXPECT_EQ(Transform3DTo2D::WorldPositionToViewPosition(Vector3(2.0f, 0.0f, 10.0f), r, 0.05f).z, 10.05f);
  // The inverse ignores depth and takes height as 0.
  const Vector2 back = Transform3DTo2D::ViewPositionToLogicPosition(Vector2(2.0f, 7.0721f), r);
  EXPECT_EQ(back.x, 2.0f);
  // 7.0721 / 0.70721 = 10, the depth that the height came from.
  EXPECT_NEAR(back.y, 10.0f, 1e-5f);
}

TEST(Transform3DTo2D, UsesPointFourWhileNoConfigurationIsLoaded) {
  EXPECT_EQ(Transform3DTo2D::sceneYZratio(), 0.4f);
  EXPECT_EQ(Transform3DTo2D::WorldPositionToViewPosition(Vector2(2.0f, 10.0f), 0.05f),
            Vector3(2.0f, 10.0f * 0.4f, 10.0f + 0.05f));
  EXPECT_EQ(Transform3DTo2D::WorldPositionToViewPosition(Vector3(2.0f, 1.0f, 10.0f)),
            Vector3(2.0f, 1.0f + 10.0f * 0.4f, 10.0f));
  EXPECT_EQ(Transform3DTo2D::ViewPositionToLogicPosition(Vector3(2.0f, 4.0f, 99.0f)), Vector2(2.0f, 4.0f / 0.4f));
  EXPECT_EQ(Transform3DTo2D::ViewPositionToLogicPosition(Vector2(2.0f, 4.0f)), Vector2(2.0f, 4.0f / 0.4f));

  // A configuration that loads later changes nothing.
  ViewProjection::SetConfigRatioSource([] { return std::optional<float>(0.70721f); });
  EXPECT_EQ(Transform3DTo2D::sceneYZratio(), 0.4f);
  ViewProjection::SetConfigRatioSource({});
}

TEST(ViewProjectionRatioCache, ResolvesOnceFromTheConfiguration) {
  int reads = 0;
  std::optional<float> configured;
  const ViewProjection::ConfigRatioSource source = [&] {
    ++reads;
    return configured;
  };

  // The cache holds a pointer to the source, which must outlive it. The value is set only after
  // construction, so the lookup has to happen on the first Get.
  ViewProjection::RatioCache loaded(&source);
  configured = 0.70721f;
  EXPECT_EQ(loaded.Get(), 0.70721f);
  configured = 0.9f;
  EXPECT_EQ(loaded.Get(), 0.70721f);
  EXPECT_EQ(reads, 1);

  ViewProjection::RatioCache zero(&source);
  configured = 0.0f;
  EXPECT_EQ(zero.Get(), 0.0f);
  EXPECT_EQ(zero.Get(), 0.0f);
  // One read came from the first cache and two from this one, since 0 also serves as the mark for
  // not yet resolved.
  EXPECT_EQ(reads, 3) << "a configured 0 stays unresolved and is looked up on every read";

  ViewProjection::RatioCache none(&source);
  configured.reset();
  // A source without a value falls back to the same 0.4 as having no configuration.
  EXPECT_EQ(none.Get(), 0.4f);
}

}  // namespace
