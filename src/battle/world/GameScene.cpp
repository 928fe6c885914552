/*
 * Keeps the one active battle scene and answers the battle's questions about its ground: edges,
 * wind and the shared dark mask. Awake and OnDestroy maintain the static pointer that the other
 * code reads, while the position and wind queries only read the configuration and wind set on the
 * component. Mask and box marker are copied from templates named in the presentation config, so
 * each step that uses them also works when none could be made.
 */
#include "battle/world/GameScene.h"

#include <algorithm>
#include <cmath>

#include "battle/world/ConfigManager.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameWorld.h"
#include "battle/world/RepresentWorld.h"
#include "framework/math/CoordinateSystem2D.h"
#include "framework/events/DelayCall.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace GameLogic {

namespace {
// Limits on the cosine between a direction and the wind: the first admits up to 45 degrees off the
// wind, the second up to about 53 degrees off straight against it.
constexpr float kDownwind = 0.70710677f;
constexpr float kHeadwind = -0.6018151f;

// The upper bound is applied first and the lower last, so the lower wins when they cross: low 1,
// high -1 and p 0 give -1, then 1.
float Clamp(float p, float low, float high) {
  const float v = (p > high || std::isnan(p)) ? high : p;
  return v < low ? low : v;
}
}  // namespace

GameScene* GameScene::activedScene = nullptr;

void GameScene::Awake() {
  if (activedScene && activedScene != this) {
    GameDebug::ErrorLog("GameScene.Awake:activedScene != null");
    platform::engine::Object::Destroy(activedScene);
  }
  // Set after the older scene's destruction is requested, so that scene's OnDestroy cannot leave
  // the pointer null, whether it runs at once or later.
  activedScene = this;
}

void GameScene::OnDestroy() {
  if (activedScene == this) activedScene = nullptr;
  // A scene may leave the battle slowed or stopped; what it loaded goes with it.
  platform::engine::Time::SetTimeScale(1.0f);
  if (auto* engine = platform::engine::Engine::Current()) engine->UnloadUnusedAssets();
}

platform::engine::Vector2 GameScene::FixPositionInScene(platform::engine::Vector2 p, float distance) const {
  if (!sceneConfig) {
    GameDebug::ErrorLog("GameScene.FixPositionInScene {0}: the scene has no sceneConfig", name());
    return p;
  }
  const platform::engine::Vector2 half = sceneConfig->size * 0.5f;
  // With centre (0, 0), size (20, 10) and distance 1, the point (12, -7) becomes (9, -4).
  return {Clamp(p.x, m_center.x - half.x + distance, m_center.x + half.x - distance),
          Clamp(p.y, m_center.y - half.y + distance, m_center.y + half.y - distance)};
}

// The wind blows only along x, so the dot product is the signed x share of the direction: (-4, 3)
// in a wind to the right gives -0.8, a headwind.
float GameScene::WindDot(platform::engine::Vector2 direction) const {
  float wind = 0.0f;
  if (windDirectionType == SceneDirection::Left) wind = -1.0f;
  if (windDirectionType == SceneDirection::Right) wind = 1.0f;
  const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  // The negated test also catches a NaN length. The 0 returned here meets neither threshold, so
  // the direction is neither downwind nor headwind.
  if (wind == 0.0f || !(length > 0.0f)) return 0.0f;
  return wind * (direction.x / length);
}

bool GameScene::IsDownwind(platform::engine::Vector2 direction) const {
  return WindDot(direction) >= kDownwind;
}

bool GameScene::IsHeadwind(platform::engine::Vector2 direction) const { return WindDot(direction) <= kHeadwind; }

namespace {
// A copy of one of the view's templates, or none while there is no view, no
// presentation config or no template of that name.
platform::engine::GameObject* InstantiateTemplate(std::string view::RepresentConfig::*field) {
  const ConfigManager* configs = ConfigManager::Instance();
  const view::RepresentConfig* represent = configs ? configs->representConfig() : nullptr;
  if (!represent || (represent->*field).empty()) return nullptr;
  return GameScene::InstantiateObject(represent->*field);
}
}  // namespace

// Users are counted, so the mask hides only when the last one leaves: after two enables the first
// disable changes just the count and the second hides it. The count rises even when no mask can be
// made, and a surplus disable leaves it at 0.
void GameScene::EnableDarkLayer(bool enable) {
  platform::engine::GameObject* mask = darkMask.Get();
  if (enable) {
    m_darkLayerCount += 1;
    if (!mask) {
      mask = InstantiateTemplate(&view::RepresentConfig::darkLayer);
      if (mask) darkMask = mask;
    }
    if (mask) mask->SetActive(true);
    return;
  }
  const std::int32_t before = m_darkLayerCount;
  m_darkLayerCount = std::max(m_darkLayerCount - 1, 0);
  if (before >= 2) return;
  if (mask) mask->SetActive(false);
}

namespace {
platform::engine::GameObject* MakeMarker(bool box) {
  if (!box) return platform::engine::GameObject::CreatePrimitive(platform::engine::PrimitiveType::Sphere);
  return InstantiateTemplate(&view::RepresentConfig::greenCube);
}
}  // namespace

platform::engine::GameObject* GameScene::DrawRegion(const Region& region, const std::string& name,
                                                    platform::engine::Color, float duration) {
  const bool box = region.shape.type == Shape::ShapeType::Box;
  platform::engine::GameObject* marker = MakeMarker(box);
  if (marker == nullptr) return nullptr;
  marker->SetName(name);
  platform::engine::Transform& transform = marker->transform();
  transform.localPosition = fw::CoordinateSystem2D::ToVector3(region.position, 0.0f);
  // The box template and the sphere turn opposite ways about the vertical axis.
  const float degree = region.rotation.GetDegree();
  transform.localRotation = platform::engine::Quaternion::Euler(0.0f, box ? -degree : degree, 0.0f);
  const platform::engine::Vector2 size = region.shape.size;
  transform.localScale = box ? platform::engine::Vector3(2.0f * size.x, 0.2f, 2.0f * size.y)
                             : platform::engine::Vector3(2.0f * size.x, 0.2f, 2.0f * size.x);
  if (duration > 0.0f) {
    // The marker may be destroyed before the delay ends; the reference then yields null and the
    // call does nothing.
    platform::engine::ObjectRef<platform::engine::GameObject> ref(marker);
    fw::DelayCall::Call(duration, [ref] {
      if (platform::engine::GameObject* object = ref.Get()) platform::engine::Object::Destroy(object);
    }, marker);
  }
  return marker;
}

void GameScene::StartSceneEffect(GameWorld& world) {
  // A copy: an effect's start actions may change the list.
  const auto effects = levelEffects;
  // The copied shared pointers also keep an effect alive until the loop ends if a start action
  // drops it from the list.
  for (const auto& entry : effects) world.ActiveEffect(entry.get());
}

}  // namespace GameLogic
