// The map road's pieces: which one a segment shows and how far it is drawn,
// the corners, and the same from a script through view.SceneMapRoad.
#include "presentation/SceneMapRoad.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/FrameworkLua.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Renderer.h"
#include "platform/gui/GuiLua.h"
#include "platform/lua/LuaEnv.h"
#include "presentation/Presentation.h"
#include "presentation/PresentationLua.h"
#include "resources/ResourcesLua.h"

namespace view {
namespace {

using platform::engine::GameObject;
using platform::engine::SpriteRenderer;
using platform::engine::Vector2;
using platform::engine::Vector3;

// Lays a road made of four child sprites through SetEndpoints and SetCorner, then reads back which
// child is active, how large it is drawn and where the road stands. The fixture builds the road
// under an inactive root and activates it once the pieces are assigned, so each test starts with a
// complete road and hidden pieces. The C++ tests use the `road` pointer, while the script test
// finds the same object by its name "road", so what the script writes shows up in the C++
// expectations.
class SceneMapRoadTest : public ::testing::Test {
 protected:
  SceneMapRoadTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    RegisterPresentation();
    GameObject* root = GameObject::Create("road");
    // Kept inactive until the pieces are assigned: the first test expects Width to be 2.0 straight
    // away, a value that comes from the size of Horiz.
    root->SetActive(false);
    road = root->AddComponent<SceneMapRoad>();
    road->Horiz = Piece(*root, "horiz", {2.0f, 0.4f});
    road->Vertical = Piece(*root, "vertical", {0.4f, 2.0f});
    road->UpperCorner = Piece(*root, "upper", {0.4f, 0.4f});
    road->LowerCorner = Piece(*root, "lower", {0.4f, 0.4f});
    root->SetActive(true);
  }
  // An inactive sliced piece under the road, drawn at `size`.
  static SpriteRenderer* Piece(GameObject& road, const char* name, Vector2 size) {
    GameObject* piece = GameObject::Create(name);
    piece->transform().SetParent(&road.transform(), false);
    // Pieces start hidden, so a piece that Shown reports as active was switched on by the road.
    piece->SetActive(false);
    auto* renderer = piece->AddComponent<SpriteRenderer>();
    renderer->drawMode = SpriteRenderer::DrawMode::Sliced;
    renderer->size = size;
    return renderer;
  }
  static bool Shown(const platform::engine::ObjectRef<SpriteRenderer>& piece) {
    return piece.Get()->gameObject()->activeSelf();
  }

  platform::engine::Engine engine;
  SceneMapRoad* road = nullptr;
};

TEST_F(SceneMapRoadTest, ASegmentShowsTheHorizontalPieceAcrossMoreThanAFifthElseTheVerticalOne) {
  EXPECT_EQ(road->Width, 2.0f) << "the horizontal piece's width when made";
  // The ends differ by 0.1 in x, under the 0.2 limit, so the vertical piece is drawn 3 high, and
  // the road stands at the midpoint (0.05, 1.5).
  road->SetEndpoints(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.1f, 3.0f, 0.0f));
  EXPECT_EQ(road->transform().localPosition, Vector3(0.05f, 1.5f, 0.0f));
  EXPECT_TRUE(Shown(road->Vertical));
  EXPECT_FALSE(Shown(road->Horiz));
  EXPECT_EQ(road->Vertical.Get()->drawnSize(), Vector2(0.4f, 3.0f)) << "height 3, width kept";

  // Runs from right to left: 1 - 5 is -4, yet the drawn width is 4, so the sign of the difference
  // must not reach the size.
  road->SetEndpoints(Vector3(5.0f, 1.0f, 0.0f), Vector3(1.0f, 2.0f, 0.0f));
  EXPECT_TRUE(Shown(road->Horiz));
  EXPECT_EQ(road->Horiz.Get()->drawnSize(), Vector2(4.0f, 0.4f)) << "width 4, height kept";
  EXPECT_EQ(road->Vertical.Get()->drawnSize(), Vector2(0.4f, 3.0f)) << "untouched";
}

TEST_F(SceneMapRoadTest, ACornerShowsTheLowerOrUpperPieceAtThePoint) {
  // The far second point (9, 9) must not affect the placing; the flag picks the lower piece when
  // true and the upper when false.
  road->SetCorner(Vector3(2.0f, 3.0f, 0.0f), Vector3(9.0f, 9.0f, 0.0f), true);
  EXPECT_EQ(road->transform().localPosition, Vector3(2.0f, 3.0f, 0.0f));
  EXPECT_TRUE(Shown(road->LowerCorner));
  EXPECT_FALSE(Shown(road->UpperCorner));
  road->LowerCorner = nullptr;
  road->SetCorner(Vector3(1.0f, 1.0f, 0.0f), Vector3(), true);
  EXPECT_EQ(road->transform().localPosition, Vector3(1.0f, 1.0f, 0.0f)) << "placed without the piece";
  road->SetCorner(Vector3(), Vector3(), false);
  EXPECT_TRUE(Shown(road->UpperCorner));
}

TEST_F(SceneMapRoadTest, AScriptLaysTheRoadAndReadsItsPieces) {
  auto env = platform::lua::LuaEnv::Create();
  fw::RegisterScriptInterface(*env);
  res::RegisterResourcesLua(*env);
  platform::gui::RegisterGuiLua(*env);
  RegisterPresentationLua(*env);
  const auto result = env->DoString(R"(
    local V3 = platform.engine.Vector3
    local road = platform.engine.GameObject.Find("road"):GetComponent("view.SceneMapRoad")
    assert(road.Width == 2)
    road:SetEndpoints(V3.New(0, 0, 0), V3.New(0.1, 3, 0))
    assert(road.Vertical.gameObject.activeSelf and math.abs(road.Vertical.size.y - 3) < 1e-6)
    road:SetCorner(V3.New(1, 1, 0), V3.New(0, 0, 0), false)
    assert(road.UpperCorner.gameObject.activeSelf)
    road.Width = 5
    road.LowerCorner = nil
    assert(road.LowerCorner == nil)
    road.Horiz.drawMode = 2
    local ok = pcall(function() road.Horiz.drawMode = 7 end)
    assert(not ok, "a draw mode that is none")
  )",
                                    "test");
  // An assert that fails inside the script arrives here as an error with its traceback, and the
  // test stops before reading values the script may not have set.
  ASSERT_TRUE(result.ok()) << result.error().message << "\n" << result.error().traceback;
  EXPECT_EQ(road->Width, 5.0f);
  EXPECT_EQ(road->LowerCorner.Get(), nullptr);
  // The script's 2 arrives as Tiled, and the refused 7, caught by pcall, leaves it in place.
  EXPECT_EQ(road->Horiz.Get()->drawMode, SpriteRenderer::DrawMode::Tiled);
}

}  // namespace
}  // namespace view
