// The view helpers: the shared cube, strips along polylines (mitres, folds,
// their refusals and the buffers they must not leave), the screen-filling
// sprite and the mask that keeps its stencil.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/text/Log.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Texture2D.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/StencilMaterial.h"
#include "ui/FixSpriteSizeToScreen.h"
#include "ui/LinePolygon.h"
#include "ui/MaskEx.h"
#include "ui/MeshUtil.h"

namespace ui {
namespace {

using platform::engine::Engine;
using platform::engine::GameObject;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::engine::VirtualClock;

// The cube has 24 vertices rather than 8 because each of its six faces needs four of its own to
// carry a flat normal. Vertex v belongs to face v / 4: vertex 18 is on face 4, whose normal is
// (-1, 0, 0), and its x is indeed -0.5.
TEST(MeshUtilTest, TheCubeIsTheTableWithOutwardNormalsAndUnitBounds) {
  auto cube = MeshUtil::GetCubeMesh();
  EXPECT_EQ(MeshUtil::GetCubeMesh(), cube);  // shared
  ASSERT_EQ(cube->vertices().size(), 24u);
  EXPECT_EQ(cube->vertices()[0], (Vector3{0.5f, -0.5f, -0.5f}));
  EXPECT_EQ(cube->vertices()[18], (Vector3{-0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(cube->uv()[6], (Vector2{1, 1}));
  EXPECT_EQ(cube->uv()[21], (Vector2{1, 0}));
  // The 36 indices make twelve triangles, two to a face. The order within each three decides which
  // side is the front, so the list is compared exactly.
  EXPECT_EQ(cube->triangles(),
            (std::vector<std::int32_t>{0, 1, 2, 0, 2, 3, 4, 7, 5, 5, 7, 6, 8, 9, 10, 8, 10, 11,
                                       14, 12, 15, 12, 14, 13, 16, 17, 18, 16, 18, 19, 20, 23, 21, 21, 23, 22}));
  const Vector3 outward[6] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}};
  for (size_t v = 0; v < 24; ++v) EXPECT_EQ(cube->normals()[v], outward[v / 4]) << "vertex " << v;
  EXPECT_EQ(cube->bounds().center, Vector3{});
  EXPECT_EQ(cube->bounds().extents, (Vector3{0.5f, 0.5f, 0.5f}));
  ASSERT_EQ(cube->tangents().size(), 24u);
  for (const auto& t : cube->tangents()) {
    EXPECT_NEAR(std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z), 1.0f, 1e-5f);
    // The fourth component holds only the handedness of the tangent frame, so it must be exactly 1
    // or -1 and is left out of the length above.
    EXPECT_TRUE(t.w == 1.0f || t.w == -1.0f);
  }
}

// Strips are built from 2D points, with x kept and y laid along z. Error messages are collected so
// that a test can check for a refusal, or that there was none.
class LinePolygonTest : public ::testing::Test {
 protected:
  LinePolygonTest() : engine(std::make_unique<VirtualClock>()) {
    fw::Log::SetGlobalLevel(127);
    platform::engine::Debug::SetSink([this](platform::engine::LogType type, std::string_view message) {
      if (type == platform::engine::LogType::Error) errors.emplace_back(message);
    });
  }
  // The sink holds a pointer to this fixture, so it has to be removed before the fixture goes.
  ~LinePolygonTest() override { platform::engine::Debug::SetSink(nullptr); }

  Vantor::LinePolygon* Make(int corners, bool folded = false) {
    GameObject* object = GameObject::Create("Strip");
    // The object is inactive while the fields are set, so the component is first enabled with its
    // final settings. A strip takes two more points than it has corners: Make(1) accepts three.
    object->SetActive(false);
    auto* line = object->AddComponent<Vantor::LinePolygon>();
    line->MaxCornerCount = corners;
    line->IsFolded = folded;
    object->SetActive(true);
    return line;
  }
  // Gives null while the strip has no mesh filter. The pointer does not own the mesh, which the
  // filter holds.
  static const platform::engine::Mesh* MeshOf(const Vantor::LinePolygon& line) {
    const auto* filter = line.GetComponent<platform::engine::MeshFilter>();
    return filter ? filter->mesh.get() : nullptr;
  }
  Engine engine;
  std::vector<std::string> errors;
};

TEST_F(LinePolygonTest, TwoPointsMakeOneQuad) {
  Vantor::LinePolygon* line = Make(0);
  line->SetPosition(0, {0, 0});
  line->SetPosition(1, {2, 0});
  line->Flush();
  const auto* mesh = MeshOf(*line);
  ASSERT_NE(mesh, nullptr);
  // Each point gives two vertices, half a unit to either side, with the even one at -z here.
  // Vertices 2k and 2k + 1 therefore belong to point k, and the other tests rely on this.
  EXPECT_EQ(mesh->vertices(), (std::vector<Vector3>{{0, 0, -0.5f}, {0, 0, 0.5f}, {2, 0, -0.5f}, {2, 0, 0.5f}}));
  EXPECT_EQ(mesh->triangles(), (std::vector<std::int32_t>{0, 1, 2, 2, 1, 3}));
  EXPECT_EQ(mesh->uv(), (std::vector<Vector2>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
  EXPECT_EQ(line->pointCount(), 0);  // the next points start afresh
  EXPECT_TRUE(errors.empty());
}

TEST_F(LinePolygonTest, ARightAngleMitresAtExtentTimesRootTwo) {
  Vantor::LinePolygon* line = Make(1);
  for (const auto& [i, p] : {std::pair{0, Vector2{0, 0}}, std::pair{1, Vector2{2, 0}}, std::pair{2, Vector2{2, 2}}}) {
    line->SetPosition(i, p);
  }
  line->Flush();
  // Vertices 2 and 3 belong to the corner at (2, 0). The path turns by 90 degrees, so the mitre is
  // 0.5 / cos 45°, about 0.707: half a unit along each axis, outwards to (2.5, -0.5) and inwards
  // to (1.5, 0.5).
  const auto& v = MeshOf(*line)->vertices();
  EXPECT_NEAR(v[2].x, 2.5f, 1e-6f);
  EXPECT_NEAR(v[2].z, -0.5f, 1e-6f);
  EXPECT_NEAR(v[3].x, 1.5f, 1e-6f);
  EXPECT_NEAR(v[3].z, 0.5f, 1e-6f);
  EXPECT_NEAR(std::hypot(v[2].x - 2.0f, v[2].z), 0.5f * std::sqrt(2.0f), 1e-6f);
}

TEST_F(LinePolygonTest, AFoldedZigzagFoldsAlongItsNormalsAndAlternatesV) {
  Vantor::LinePolygon* line = Make(2, true);
  const Vector2 points[] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
  for (int i = 0; i < 4; ++i) line->SetPosition(i, points[i]);
  // Fold lines straight across the zigzag's peaks and troughs.
  line->SetNormal(1, {1, 0});
  line->SetNormal(2, {1, 0});
  line->Flush();
  const auto* mesh = MeshOf(*line);
  ASSERT_NE(mesh, nullptr);
  const auto& v = mesh->vertices();
  // On the fold line x = 1: e / (v . N) with v = (-1, -1)/sqrt2 gives m = -e sqrt2.
  const float m = -0.5f * std::sqrt(2.0f);
  EXPECT_NEAR(v[2].x, 1.0f, 1e-6f);
  EXPECT_NEAR(v[2].z, 1.0f + m, 1e-6f);
  EXPECT_NEAR(v[3].x, 1.0f, 1e-6f);
  EXPECT_NEAR(v[3].z, 1.0f - m, 1e-6f);
  EXPECT_NEAR(v[4].x, 2.0f, 1e-6f);
  // Each segment has six indices, so segment 1 starts at index 6 and reads 2, 3, 4, 4, 2, 5. An
  // unfolded strip would have 3 at index 10, so that entry shows which diagonal was used.
  EXPECT_EQ(mesh->triangles()[6], 2);   // segment 1 folds: (a, b, c), (c, a, d)
  EXPECT_EQ(mesh->triangles()[10], 2);
  const auto& uv = mesh->uv();
  const float vs[8] = {0, 1, 0, 1, 1, 0, 0, 1};  // pairs 0 and 1 alike, then alternating
  for (int k = 0; k < 8; ++k) EXPECT_EQ(uv[static_cast<size_t>(k)].y, vs[k]) << "vertex " << k;
  // The last pair reaches exactly 1, and the inner pairs grow strictly between the two ends.
  EXPECT_EQ(uv[6].x, 1.0f);
  EXPECT_EQ(uv[7].x, 1.0f);
  EXPECT_GT(uv[2].x, 0.0f);
  EXPECT_LT(uv[2].x, uv[4].x);
}

TEST_F(LinePolygonTest, EachRefusalIsLoggedAndLeavesTheMeshAsItWas) {
  struct Case {
    // Only a part of the logged message is given, and it is looked for as a substring.
    const char* error;
    void (*act)(Vantor::LinePolygon& line);
  };
  // Each case runs on a strip with one corner, which already has a mesh from two points. Three
  // points fit, so index 3 is the first that is refused and four points are one too many. A single
  // point is too few, since a segment needs two.
  const Case cases[] = {
      {"index is overflow in line polygon set position 3",
       [](Vantor::LinePolygon& l) { l.SetPosition(3, {9, 9}); }},
      {"index is overflow in line polygon set normal -1", [](Vantor::LinePolygon& l) { l.SetNormal(-1, {1, 0}); }},
      {"need points before line polygon flush",
       [](Vantor::LinePolygon& l) {
         // This leaves an array that is present but empty, which differs from one filled with
         // points.
         l.Points.emplace();
         l.Flush();
       }},
      {"points count is overflow in line polygon 1",
       [](Vantor::LinePolygon& l) {
         l.SetPosition(0, {5, 5});
         l.Flush();
       }},
      {"need normals for folded line polygon",
       [](Vantor::LinePolygon& l) {
         l.IsFolded = true;
         for (int i = 0; i < 3; ++i) l.SetPosition(i, {static_cast<float>(i), 0});
         // A single entry covers index 0 only, while the inner point of three has index 1.
         l.Normals.emplace(1, Vector2{1, 0});  // fewer than the inner points
         l.Flush();
       }},
      {"points count is overflow in line polygon 4",
       [](Vantor::LinePolygon& l) {
         l.Points.emplace(4, Vector2{1, 1});  // a constant strip longer than its buffers
         l.Constant = true;
         // No Flush is called in this case: enabling a constant strip is what builds it, so the
         // object is switched off and on.
         l.gameObject()->SetActive(false);
         l.gameObject()->SetActive(true);
       }},
  };
  for (const Case& c : cases) {
    Vantor::LinePolygon* line = Make(1);
    line->SetPosition(0, {0, 0});
    line->SetPosition(1, {1, 0});
    line->Flush();
    // This is a copy, not a reference, because a faulty flush could rewrite the same mesh and a
    // reference would change along with it.
    const std::vector<Vector3> before = MeshOf(*line)->vertices();
    errors.clear();
    c.act(*line);
    ASSERT_EQ(errors.size(), 1u) << c.error;
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    EXPECT_EQ(MeshOf(*line)->vertices(), before) << c.error;
  }
}

TEST_F(LinePolygonTest, APerpendicularFoldKeepsTheWidthAndAStripOfNoLengthHasNoU) {
  Vantor::LinePolygon* line = Make(1, true);
  line->SetPosition(0, {0, 0});
  line->SetPosition(1, {1, 0});
  line->SetPosition(2, {2, 0});
  line->SetNormal(1, {0, 1});  // along the segment: its fold line meets it nowhere
  line->Flush();
  const auto& v = MeshOf(*line)->vertices();
  for (const auto& vertex : v) EXPECT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.z));
  // The usual division is by the dot product of (1, 0) and (0, 1), which is zero. The pair is set
  // half a unit either way along the fold line instead, at 1 - 0.5 and 1 + 0.5.
  EXPECT_NEAR(v[2].x, 0.5f, 1e-6f);
  EXPECT_NEAR(v[3].x, 1.5f, 1e-6f);

  // All three points coincide, so the length is 0 and dividing by it would give no number. Every u
  // has to be 0 instead.
  for (int i = 0; i < 3; ++i) line->SetPosition(i, {4, 4});
  line->IsFolded = false;
  line->Flush();
  for (const auto& uv : MeshOf(*line)->uv()) EXPECT_EQ(uv.x, 0.0f);
}

// A polyline that turns both ways, runs straight and repeats a point.
const std::vector<Vector2> kLongPolyline = {{0, 0},  {1, 0},  {2, 1},   {2, 3}, {1, 4}, {1, 4}, {0, 5},
                                            {1, 6},  {2, 7},  {3, 7.5f}, {5, 7}, {6, 4}, {9, 4}};

// Stricter than comparing values, since it also tells 0 from -0. The tests that use it require the
// same arithmetic, not merely a close result.
bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(LinePolygonTest, EachCornerOfALongStripIsTheCornerOfItsOwnThreePoints) {
  // A corner depends on its two segments alone, however many are worked out together.
  const size_t n = kLongPolyline.size();
  Vantor::LinePolygon* line = Make(static_cast<int>(n) - 2);
  for (size_t i = 0; i < n; ++i) line->SetPosition(static_cast<int>(i), kLongPolyline[i]);
  line->Flush();
  const std::vector<Vector3> strip = MeshOf(*line)->vertices();
  // Corner k of the long strip is compared with the middle corner of a strip made from points k -
  // 1, k and k + 1. Its vertices 2k and 2k + 1 must therefore equal that strip's 2 and 3.
  for (size_t k = 1; k + 1 < n; ++k) {
    Vantor::LinePolygon* corner = Make(1);
    for (int i = 0; i < 3; ++i) corner->SetPosition(i, kLongPolyline[k - 1 + static_cast<size_t>(i)]);
    corner->Flush();
    const auto& own = MeshOf(*corner)->vertices();
    EXPECT_TRUE(SameBits(strip[2 * k], own[2]) && SameBits(strip[2 * k + 1], own[3])) << "corner " << k;
    // The ends have no corner of their own, so they are checked with the nearest one. With 13
    // points, the last pair is vertices 24 and 25, matched against 4 and 5 of the short strip.
    if (k == 1) {
      EXPECT_TRUE(SameBits(strip[0], own[0]) && SameBits(strip[1], own[1]));
    }
    if (k + 2 == n) {
      EXPECT_TRUE(SameBits(strip[2 * n - 2], own[4]) && SameBits(strip[2 * n - 1], own[5]));
    }
  }
}

TEST_F(LinePolygonTest, NormalsAreTheMeshsOwnAndUsFollowTheLengthOnEachSide) {
  struct Case {
    const char* says;
    size_t points;
    int corners;
    bool folded;
  };
  // Thirteen points exactly fill a strip of eleven corners, while seven points in the same size
  // leave room for six more. The spare room must not affect the normals or u.
  const Case cases[] = {
      {"a mitred strip filling its buffers", kLongPolyline.size(), static_cast<int>(kLongPolyline.size()) - 2, false},
      {"a mitred strip shorter than its buffers", 7, 11, false},
      {"a folded strip", 9, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    Vantor::LinePolygon* line = Make(c.corners, c.folded);
    for (size_t i = 0; i < c.points; ++i) {
      line->SetPosition(static_cast<int>(i), kLongPolyline[i]);
      // Both directions have unit length, as 0.36 + 0.64 = 1. They are set for the mitred strips
      // too, though only the folded case relies on them.
      line->SetNormal(static_cast<int>(i), {i % 2 ? 0.6f : -0.6f, 0.8f});
    }
    line->Flush();
    auto& mesh = *line->GetComponent<platform::engine::MeshFilter>()->mesh;
    // The strip's own normals are copied first, because the recalculation overwrites them in the
    // mesh.
    const std::vector<Vector3> normals = mesh.normals();
    mesh.RecalculateNormals();
    ASSERT_EQ(normals.size(), mesh.normals().size());
    for (size_t i = 0; i < normals.size(); ++i) EXPECT_TRUE(SameBits(normals[i], mesh.normals()[i])) << "vertex " << i;

    // u is the length so far over the whole length, on each side apart.
    const auto& v = mesh.vertices();
    // Side 0 takes the even vertices and side 1 the odd ones. At a bend the outer edge is longer
    // than the inner one, so each side is divided by its own total. The comparison is exact, so
    // the lengths must be summed from the start in the same order.
    for (size_t side = 0; side < 2; ++side) {
      std::vector<float> lengths{0.0f};
      for (size_t k = 1; k < c.points; ++k) {
        lengths.push_back(lengths.back() + (v[2 * k + side] - v[2 * k - 2 + side]).Magnitude());
      }
      for (size_t k = 0; k < c.points; ++k) {
        EXPECT_EQ(mesh.uv()[2 * k + side].x, lengths[k] / lengths.back()) << "section " << k << " side " << side;
      }
    }
  }
}

TEST_F(LinePolygonTest, GrowingThePointsDropsEarlierOnesAndDisablingClearsThem) {
  Vantor::LinePolygon* line = Make(2);
  line->Points.emplace(std::vector<Vector2>{{7, 7}});
  // Index 1 does not fit in the array of one, so a new array is made at full size: two corners
  // plus two ends gives four. The point (7, 7) is not carried over.
  line->SetPosition(1, {1, 0});
  ASSERT_EQ(line->Points->size(), 4u);
  EXPECT_EQ((*line->Points)[0], Vector2{});  // the shorter array was replaced
  // The count is the highest index set plus one, even though index 0 was never set on the new
  // array.
  EXPECT_EQ(line->pointCount(), 2);
  line->gameObject()->SetActive(false);
  EXPECT_EQ(line->pointCount(), 0);
  // Disabling zeroes the points but keeps the array and its size, ready for the next use.
  EXPECT_EQ((*line->Points)[1], Vector2{});
  EXPECT_EQ(line->Points->size(), 4u);
}

TEST_F(LinePolygonTest, AConstantStripBuildsWhenEnabledAndKeepsItsPoints) {
  GameObject* object = GameObject::Create("Constant");
  object->SetActive(false);
  auto* line = object->AddComponent<Vantor::LinePolygon>();
  // Make() is not used here, because the flag and the points have to be in place before the object
  // is enabled. That alone builds the mesh, without a Flush.
  line->Constant = true;
  line->MaxCornerCount = 1;
  line->Points.emplace(std::vector<Vector2>{{0, 0}, {1, 0}, {1, 1}});
  object->SetActive(true);
  ASSERT_NE(MeshOf(*line), nullptr);
  EXPECT_EQ(MeshOf(*line)->vertices().size(), 6u);
  object->SetActive(false);
  // Unlike an ordinary strip, a constant one keeps its points when disabled, so it still has them
  // for the next time it is enabled.
  EXPECT_EQ((*line->Points)[2], (Vector2{1, 1}));
}

class FixSpriteTest : public ::testing::Test {
 protected:
  FixSpriteTest() : engine(std::make_unique<VirtualClock>()) {}
  Engine engine;
};

TEST_F(FixSpriteTest, TheSpriteSpansTheViewAtTheCameraOrOffsetFromIt) {
  for (bool offset : {false, true}) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag(platform::engine::Camera::kMainCameraTag);
    cameraObject->transform().SetPosition({10, 20, -10});
    cameraObject->AddComponent<platform::engine::Camera>()->orthographicSize = 4.0f;
    GameObject* object = GameObject::Create("Backdrop");
    // The object stays inactive until XYToOffset is set, so the component starts with the right
    // choice.
    object->SetActive(false);
    object->transform().SetPosition({1, 2, 5});
    auto texture = std::make_shared<platform::engine::Texture2D>(200, 100);
    auto* renderer = object->AddComponent<platform::engine::SpriteRenderer>();
    renderer->sprite = platform::engine::Sprite::Create(texture, {0, 0, 200, 100}, {0.5f, 0.5f});
    object->AddComponent<FixSpriteSizeToScreen>()->XYToOffset = offset;
    object->SetActive(true);
    engine.RunFrame(0.02f);
    EXPECT_EQ(renderer->drawMode, platform::engine::SpriteRenderer::DrawMode::Sliced);
    // An orthographic size of 4 is half the view's height, so the sprite is 8 high. The width of
    // 16 keeps the texture's ratio of 200 to 100.
    EXPECT_EQ(renderer->size, (Vector2{16, 8}));
    // With the offset on, the sprite's own x and y are added to the camera's: 10 + 1 and 20 + 2.
    // Otherwise they are replaced. In both cases z stays at 5.
    EXPECT_EQ(object->transform().position(), offset ? (Vector3{11, 22, 5}) : (Vector3{10, 20, 5})) << offset;
    platform::engine::Object::Destroy(object);
    // The camera goes as well, and the frame completes both removals, so the next pass finds only
    // its own main camera.
    platform::engine::Object::Destroy(cameraObject);
    engine.RunFrame(0.02f);
  }
}

TEST_F(FixSpriteTest, WithoutAMainCameraNothingMoves) {
  GameObject* object = GameObject::Create("Backdrop");
  object->transform().SetPosition({1, 2, 5});
  auto* renderer = object->AddComponent<platform::engine::SpriteRenderer>();
  object->AddComponent<FixSpriteSizeToScreen>();
  // No camera is created in this test, so the frame must leave both the draw mode and the position
  // as they were.
  engine.RunFrame(0.02f);
  EXPECT_EQ(renderer->drawMode, platform::engine::SpriteRenderer::DrawMode::Simple);
  EXPECT_EQ(object->transform().position(), (Vector3{1, 2, 5}));
}

class MaskExTest : public ::testing::Test {
 protected:
  MaskExTest() : engine(std::make_unique<VirtualClock>()) {}
  Engine engine;
};

TEST_F(MaskExTest, KeepingTheStencilReplacesTheUnmaskAndOffIsThePlainMask) {
  auto base = std::make_shared<platform::gui::Material>();
  base->SetName("UI");
  const int stencil = platform::engine::Shader::PropertyToID("_Stencil");
  const int op = platform::engine::Shader::PropertyToID("_StencilOp");
  const int comp = platform::engine::Shader::PropertyToID("_StencilComp");
  const int colors = platform::engine::Shader::PropertyToID("_ColorMask");

  GameObject* plainObject = GameObject::Create("Plain");
  plainObject->AddComponent<platform::gui::RectTransform>();
  auto* plainRenderer = plainObject->AddComponent<platform::gui::CanvasRenderer>();
  auto* plain = plainObject->AddComponent<platform::gui::Mask>();
  // This ordinary mask on the same base material is the reference for the pass with keep off.
  auto plainMaterial = plain->GetModifiedMaterial(base);

  for (bool keep : {false, true}) {
    GameObject* object = GameObject::Create("Masked");
    // As with the strips, the flag is set before the object is enabled, since the materials depend
    // on it.
    object->SetActive(false);
    object->AddComponent<platform::gui::RectTransform>();
    auto* renderer = object->AddComponent<platform::gui::CanvasRenderer>();
    auto* mask = object->AddComponent<MaskEx>();
    mask->m_KeepStencilRef = keep;
    object->SetActive(true);
    auto material = mask->GetModifiedMaterial(base);
    ASSERT_NE(material, nullptr);
    ASSERT_NE(renderer->popMaterial, nullptr);
    if (!keep) {
      // The very materials of the plain mask, shared through the registry.
      EXPECT_EQ(material, plainMaterial);
      EXPECT_EQ(renderer->popMaterial, plainRenderer->popMaterial);
      EXPECT_EQ(material->GetFloat(stencil), 1.0f);
    } else {
      // With keep on, the mask draws with reference 2 where the plain one uses 1. Its closing
      // material leaves the stencil as it is through Keep, passes everywhere through Always, and
      // writes no colour with a mask of 0. The stencil value therefore survives the mask.
      EXPECT_EQ(material->GetFloat(stencil), 2.0f);
      EXPECT_EQ(renderer->popMaterial->GetFloat(stencil), 1.0f);
      EXPECT_EQ(renderer->popMaterial->GetFloat(op), static_cast<float>(platform::gui::StencilOp::Keep));
      EXPECT_EQ(renderer->popMaterial->GetFloat(comp), static_cast<float>(platform::gui::CompareFunction::Always));
      EXPECT_EQ(renderer->popMaterial->GetFloat(colors), 0.0f);
    }
    platform::engine::Object::Destroy(object);
    engine.RunFrame(0.02f);
  }
  // What the masks took is given back when they go.
  platform::engine::Object::Destroy(plainObject);
  engine.RunFrame(0.02f);
  // The plain material is still held by a local pointer here, so the count reaches zero because
  // the masks gave back their entries, not because the materials are gone.
  EXPECT_EQ(platform::gui::StencilMaterial::size(), 0);
}

}  // namespace
}  // namespace ui
