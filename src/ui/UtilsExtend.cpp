/*
 * Helpers for scene objects, comparisons, rectangles, files, time, trails and shader properties.
 * What lasts between calls sits in one static State: stopwatches by tag, pending model loads by
 * target, the load serial and a cached property id. A model load runs in two halves:
 * Load3DModelAsync records an entry and starts the view load, and Arrived compares the answer with
 * that entry before it fits, delivers or destroys the model. No lock guards the state, so callers
 * have to stay on one thread.
 */
#include "ui/UtilsExtend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "framework/text/Format.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Shader.h"
#include "platform/engine/TrailRenderer.h"
#include "resources/ShaderManager.h"
#include "ui/UIExtend.h"
#include "ui/UIHelper.h"
#include "ui/UIResLoaderManager.h"

namespace ui {

using platform::engine::Object;
using platform::engine::ObjectRef;
using platform::engine::Quaternion;
using platform::gui::RectTransform;

namespace {

// Turns a missing object into an exception that names the operation. A destroyed object counts as
// missing even though its pointer is not null, so callers can use the reference without a further
// test.
GameObject& Required(GameObject* object, const char* operation) {
  if (!object || object->IsDestroyed())
    throw std::runtime_error(std::string(operation) + ": the scene object is missing");
  return *object;
}

void LogError(std::string_view message) {
  if (auto* log = fw::Log::Error()) log->Put(message);
}

// Measures on the steady clock, so a change of the system time does not distort a reading.
struct Stopwatch {
  std::chrono::steady_clock::time_point started;
  std::chrono::steady_clock::duration elapsed{};
  bool running = false;
};

// One pending model load per target; the serial tells a load's completion
// whether it is still the one its target waits for.
struct PendingModel {
  // Compared with a repeated request's path, and again when the model arrives.
  std::string path;
  UtilsExtend::ModelLoaded callback;
  std::uint64_t serial = 0;
};

struct State {
  // Stays empty until the first DebugWatchStart; a stop before that finds no dictionary and
  // returns.
  std::optional<std::map<std::string, Stopwatch, std::less<>>> s_pWatchDict;
  // Keyed by the target's instance id, which holds a target to one entry: a request for another
  // path overwrites the earlier one.
  std::map<int, PendingModel> load3DModelAsyncMap;
  // Incremented before use, so the first load gets 1.
  std::uint64_t nextSerial = 0;
  // Zero means not looked up yet, or that the lookup failed.
  int m_logoTextureIdInShader = 0;
};

State& Static() {
  static State state;
  return state;
}

// Walks the objects rather than their transforms: every step through a
// transform would go back to its object for the name and the children.
GameObject* FindDepthFirst(const std::string& name, GameObject& at) {
  // The starting object itself can match. Children are searched in order and each to its full
  // depth, so with children B and X, where B also holds an X, the one under B is found first.
  if (at.name() == name) return &at;
  const int count = at.childCount();
  for (int i = 0; i < count; ++i)
    if (GameObject* found = FindDepthFirst(name, *at.GetChild(i))) return found;
  return nullptr;
}

const Transform* FindDepthFirst(const std::string& name, const Transform& at) {
  GameObject* owner = at.gameObject();
  if (!owner) return nullptr;
  GameObject* found = FindDepthFirst(name, *owner);
  return found ? &found->transform() : nullptr;
}

}  // namespace

// Drops stopwatches, pending loads, the serial and the cached property id together. The callbacks
// of dropped loads are not called.
void UtilsExtend::ResetForTests() { Static() = State{}; }

// Transform and hierarchy ----------------------------------------------------------

void UtilsExtend::ResetLocalPosition(GameObject* kGO) {
  Required(kGO, "ResetLocalPosition").transform().localPosition = Vector3{0, 0, 0};
}
void UtilsExtend::ResetLocalRotation(GameObject* kGO) {
  Required(kGO, "ResetLocalRotation").transform().localRotation = Quaternion::identity();
}
void UtilsExtend::ResetLocalScale(GameObject* kGO) {
  Required(kGO, "ResetLocalScale").transform().localScale = Vector3{1, 1, 1};
}
void UtilsExtend::ResetAll(GameObject* kGO) {
  // Checked here first so that the exception names ResetAll and not the first of the three steps.
  Required(kGO, "ResetAll");
  ResetLocalPosition(kGO);
  ResetLocalRotation(kGO);
  ResetLocalScale(kGO);
}

GameObject* UtilsExtend::AddChild(GameObject* parent, GameObject* go) {
  // With either object missing, the child comes back as it was passed, possibly null or destroyed,
  // and nothing is moved.
  if (!parent || !go || parent->IsDestroyed() || go->IsDestroyed()) return go;
  // Parenting comes before the reset because local values are relative to the parent. The object
  // ends at the parent's origin, unrotated and at scale one, wherever it stood before.
  go->transform().SetParent(&parent->transform(), true);
  ResetAll(go);
  SetLayerRecursively(&go->transform(), parent->layer());
  return go;
}

void UtilsExtend::SetLayerRecursively(Transform* trans, int layer) {
  // Throws for a missing transform where AddChild returns quietly; AddChild has already checked
  // its objects when it calls this.
  if (!trans || !trans->gameObject()) throw std::runtime_error("SetLayerRecursively: the transform is missing");
  trans->gameObject()->SetLayer(layer);
  for (int i = 0; i < trans->childCount(); ++i) SetLayerRecursively(trans->GetChild(i), layer);
}

Transform* UtilsExtend::FindTransform(const std::string& transformName, Transform* transform) {
  if (!transform) throw std::runtime_error("FindTransform: the transform is missing");
  const Transform* found = FindDepthFirst(transformName, *transform);
  // A miss returns the starting transform, so the result alone does not tell a caller whether the
  // name was found. FindSubTransform returns null in that case.
  return const_cast<Transform*>(found ? found : transform);
}

Transform* UtilsExtend::FindSubTransform(const std::string& transformName, Transform* parent) {
  if (!parent) return nullptr;
  return const_cast<Transform*>(FindDepthFirst(transformName, *parent));
}

void UtilsExtend::RemoveAllComponents(GameObject* obj) {
  if (!obj || obj->IsDestroyed()) return;
  for (auto* component : obj->GetComponents<platform::engine::Component>()) {
    // A rectangle transform is the object's transform: it stays.
    if (dynamic_cast<RectTransform*>(component)) continue;
    Object::Destroy(component);
  }
}

// Activation -----------------------------------------------------------------------

bool UtilsExtend::IsDestroyed(GameObject* g) { return !g || g->IsDestroyed(); }

void UtilsExtend::SetActiveExt(GameObject* kGO, bool active) { (void)SetActiveSuccess(kGO, active); }

bool UtilsExtend::SetActiveSuccess(GameObject* kGO, bool active) {
  // True is returned only for a real change: activating an object whose own flag is already set
  // gives false and makes no SetActive call.
  if (!kGO || kGO->IsDestroyed() || kGO->activeSelf() == active) return false;
  kGO->SetActive(active);
  return true;
}

// Comparisons ----------------------------------------------------------------------

bool UtilsExtend::Equal2(float s, float x, float accuracy) { return std::abs(s - x) <= accuracy; }
// The limit is inclusive: 0.5 and 0.75 are equal at accuracy 0.25. A negative accuracy matches
// nothing, not even identical values, and NaN equals nothing.
bool UtilsExtend::Equal2(double s, double x, double accuracy) { return std::abs(s - x) <= accuracy; }
bool UtilsExtend::Equal2(Vector2 s, Vector2 v, float accuracy) {
  return Equal2(s.x, v.x, accuracy) && Equal2(s.y, v.y, accuracy);
}
bool UtilsExtend::Equal2(Vector3 s, Vector3 v, float accuracy) {
  return Equal2(s.x, v.x, accuracy) && Equal2(s.y, v.y, accuracy) && Equal2(s.z, v.z, accuracy);
}
// Unlike Equal2, this ignores the sign of the accuracy, so -0.25 works as 0.25.
bool UtilsExtend::ApproximateEqual(float x, float y, float accuracy) { return std::abs(x - y) <= std::abs(accuracy); }
bool UtilsExtend::ApproximateEqual(Vector3 a, Vector3 b, float accuracy) {
  return ApproximateEqual(a.x, b.x, accuracy) && ApproximateEqual(a.y, b.y, accuracy) &&
         ApproximateEqual(a.z, b.z, accuracy);
}
// Each axis has its own tolerance.
bool UtilsExtend::ApproximateEqual(Vector3 a, Vector3 b, Vector3 accuracy) {
  return ApproximateEqual(a.x, b.x, accuracy.x) && ApproximateEqual(a.y, b.y, accuracy.y) &&
         ApproximateEqual(a.z, b.z, accuracy.z);
}

// Rotation -------------------------------------------------------------------------

UtilsExtend::Vector3 UtilsExtend::Rotate(float x, float y, float z, float degree) {
  // The factor is pi / 180, from degrees to radians.
  const float theta = degree * 0.017453292f;
  const float c = std::cos(theta);
  const float s = std::sin(theta);
  // A turn about the y axis, which leaves y as it is. At 90 degrees the cosine is 0 and the sine
  // 1, so (1, 0, 0) becomes (0, 0, -1) and (0, 0, 1) becomes (1, 0, 0), up to rounding.
  return Vector3{x * c + z * s, y, -x * s + z * c};
}
UtilsExtend::Vector3 UtilsExtend::Rotate(Vector3 oldPos, float degree) { return Rotate(oldPos.x, oldPos.y, oldPos.z, degree); }
UtilsExtend::Vector2 UtilsExtend::Rotate(float x, float y, float degree) {
  // The plane's y travels in the z slot, so (0, 1) turned by 90 degrees gives (1, 0): clockwise
  // when y points up.
  const Vector3 turned = Rotate(x, 0, y, degree);
  return Vector2{turned.x, turned.z};
}
UtilsExtend::Vector2 UtilsExtend::Rotate(Vector2 oldPos, float degree) { return Rotate(oldPos.x, oldPos.y, degree); }

// Rectangles, screen, sprites ------------------------------------------------------

void UtilsExtend::SetUIFull(GameObject* kGO) {
  // Goes first because it throws for a missing object, which the next line dereferences.
  ResetLocalScale(kGO);
  auto* rect = kGO->GetComponent<RectTransform>();
  if (!rect) return;
  rect->SetAnchorMin(Vector2{0, 0});
  rect->SetAnchorMax(Vector2{1, 1});
  rect->SetAnchoredPosition(Vector2{0.5f, 0.5f});
  // The offsets are written last: with the anchors on the parent's corners, zero offsets make the
  // rectangle cover the parent.
  rect->SetOffsetMax(Vector2{0, 0});
  rect->SetOffsetMin(Vector2{0, 0});
}

void UtilsExtend::RectTransformResize(RectTransform* rectTrans, Vector2 newSize) {
  if (!rectTrans) throw std::runtime_error("RectTransformResize: the rectangle transform is missing");
  // The change in size is split by the pivot so that the pivot point stays in place. From width
  // 100 to 140 with pivot x 0.25, the left edge moves out by 10 and the right edge by 30. Both
  // offsets are read before either is written, since a write may affect the other reading.
  const Vector2 delta = newSize - rectTrans->rect().size();
  const Vector2 p = rectTrans->pivot();
  const Vector2 min = rectTrans->offsetMin();
  const Vector2 max = rectTrans->offsetMax();
  rectTrans->SetOffsetMin(Vector2{min.x - delta.x * p.x, min.y - delta.y * p.y});
  rectTrans->SetOffsetMax(Vector2{max.x + delta.x * (1 - p.x), max.y + delta.y * (1 - p.y)});
}

bool UtilsExtend::IsPositionInScreen(Vector3 woldPosition) {
  const Vector3 s = VT::UIHelper::CameraMainWorldToScreenPoint(woldPosition);
  // A point behind the camera can still have x and y within the screen, hence the test on z. The
  // borders are excluded: x = 0 and x = width both count as outside.
  return s.z > 0 && s.x > 0 && s.y > 0 && s.x < static_cast<float>(platform::engine::Screen::width()) &&
         s.y < static_cast<float>(platform::engine::Screen::height());
}

void UtilsExtend::SetSprite(platform::gui::Image* img, const std::string& resource) {
  if (!img || img->IsDestroyed()) return;
  std::string path = resource;
  // The character goes through unsigned char because std::tolower is undefined for negative
  // values, which bytes above 127 can be in a plain char.
  std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The load may finish after the image is destroyed; the reference then yields nothing and the
  // sprite is dropped.
  ObjectRef<platform::gui::Image> image(img);
  UIResLoaderManager::Instance()->LoadSpriteAsync(path, [image](std::uint32_t, std::shared_ptr<Sprite> sprite) {
    if (auto* live = image.Get()) live->overrideSprite = UIExtend::ImageSpriteOf(sprite);
  });
}

// Files, time, text ----------------------------------------------------------------

void UtilsExtend::OpenURL(const std::string& strUrl) { platform::engine::Application::OpenURL(strUrl); }

bool UtilsExtend::CreateDirectory(const std::string& strPath) {
  std::error_code error;
  // False means either that the directory was already there or that creating it failed; only the
  // failure is logged. The error-code overloads keep the filesystem calls from throwing filesystem
  // errors.
  if (std::filesystem::is_directory(strPath, error)) return false;
  std::filesystem::create_directories(strPath, error);
  if (error) {
    if (auto* log = fw::Log::Error()) log->Put("{0}", error.message());
    return false;
  }
  return true;
}

std::int64_t UtilsExtend::GetTicketCount() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  // Needed for tm_gmtoff, the local offset in seconds at this moment, daylight saving included.
  localtime_r(&seconds, &local);
  // Milliseconds from 0001-01-01 to 1970-01-01, then the local offset.
  constexpr std::int64_t kEpochMs = 62135596800000LL;
  const std::int64_t unixMs = duration_cast<milliseconds>(now.time_since_epoch()).count();
  // Local wall-clock time in milliseconds, so it jumps when the offset changes and does not suit
  // measuring durations. At Unix time 0 with an offset of 3600 seconds the result is
  // 62135596800000 + 0 + 3600000 = 62135600400000.
  return kEpochMs + unixMs + static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

std::string UtilsExtend::Format(const std::string& format, const std::vector<std::string>& args) {
  std::vector<fw::FormatArg> values(args.begin(), args.end());
  return fw::FormatComposite(format, values);
}

// Trails ---------------------------------------------------------------------------

void UtilsExtend::ClearTrailRenderer(GameObject* obj) {
  GameObject& object = Required(obj, "ClearTrailRenderer");
  const auto trails = object.GetComponentsInChildren<platform::engine::TrailRenderer>(true);
  // The trails are collected before the object is switched off and cleared while it is. The object
  // ends active, even if it was inactive before the call.
  object.SetActive(false);
  for (auto* trail : trails) trail->Clear();
  object.SetActive(true);
}

void UtilsExtend::CloseTrailRenderer(GameObject* obj) {
  GameObject& object = Required(obj, "CloseTrailRenderer");
  // Only the trail components are disabled; the objects that carry them stay as they are.
  for (auto* trail : object.GetComponentsInChildren<platform::engine::TrailRenderer>(true)) trail->SetEnabled(false);
}

// Debug watch ----------------------------------------------------------------------

void UtilsExtend::DebugWatchStart(const std::string& strTag) {
  auto& dict = Static().s_pWatchDict;
  if (!dict) dict.emplace();
  // Creates the watch on first use. Starting a tag that is already running begins again from zero.
  Stopwatch& watch = (*dict)[strTag];
  watch.elapsed = {};
  watch.started = std::chrono::steady_clock::now();
  watch.running = true;
}

void UtilsExtend::DebugWatchStop(const std::string& strTag) {
  auto& dict = Static().s_pWatchDict;
  if (!dict) return;
  const auto found = dict->find(strTag);
  if (found == dict->end()) return;
  Stopwatch& watch = found->second;
  // A second stop without a new start adds nothing and logs the same time again.
  if (watch.running) watch.elapsed += std::chrono::steady_clock::now() - watch.started;
  watch.running = false;
  // Truncates to whole milliseconds: 1.9 ms is logged as 1.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(watch.elapsed).count();
  platform::engine::Debug::Log(fw::Format("{0} debug usetime= {1}", strTag, static_cast<std::int64_t>(ms)));
}

// Models into rectangles -----------------------------------------------------------

namespace {

// The model's scale that fills the target's rectangle on the chosen axis;
// none when the model has no extent there (nothing to divide by).
std::optional<float> FitScale(const platform::engine::SkinnedMeshRenderer& skin, RectTransform& target,
                              GameObject& model) {
  auto* camera = platform::engine::Camera::main();
  if (!camera) return std::nullopt;
  const auto size = skin.bounds().size();
  const auto p = camera->WorldToScreenPoint(target.transform().position());
  const auto r = target.rect();
  // Two opposite corners of the rectangle, taken around its screen position and brought back to
  // the world at the same depth. Their distance is the rectangle's extent in world units at that
  // depth.
  const auto a = camera->ScreenToWorldPoint({p.x + r.width * 0.5f, p.y + r.height * 0.5f, p.z});
  const auto b = camera->ScreenToWorldPoint({p.x - r.width * 0.5f, p.y - r.height * 0.5f, p.z});
  // The model's narrower side decides; equal sides use the height.
  const bool byWidth = size.x < size.y;
  const float extent = byWidth ? size.x : size.y;
  if (extent == 0 || !std::isfinite(extent)) return std::nullopt;
  const float scale = byWidth ? model.transform().localScale.x : model.transform().localScale.y;
  // The bounds already contain the model's present scale, so the ratio is multiplied by it. A
  // rectangle 4 units wide and a model 2 wide at scale 1.5 give 4 / 2 * 1.5 = 3.
  return byWidth ? std::abs(a.x - b.x) / extent * scale : std::abs(a.y - b.y) / extent * scale;
}

void Arrived(int targetId, ObjectRef<RectTransform> target, const std::string& path, std::uint64_t serial,
             GameObject* model) {
  auto& pending = Static().load3DModelAsyncMap;
  const auto found = pending.find(targetId);
  // A later request for the same target replaces the entry. If path A was asked for with serial 1
  // and then path B with serial 2, A's answer finds serial 2 and is not current.
  const bool current = found != pending.end() && found->second.path == path && found->second.serial == serial;
  RectTransform* rect = target.Get();
  if (!model) {
    // The failure of a replaced load is not reported; the newer request still waits for its own
    // answer.
    if (!current) return;
    // The callback is moved out and the entry erased before the call. The callback may then
    // request the same path for the same target again; with the entry still there, that request
    // would be absorbed.
    auto callback = std::move(found->second.callback);
    pending.erase(found);
    if (callback) callback(nullptr);
    return;
  }
  UtilsExtend::SetGlobalBrightnessNormal(model);
  auto* skin = model->GetComponentInChildren<platform::engine::SkinnedMeshRenderer>();
  if (skin && rect) {
    // Without a scale to apply, the model keeps the one it came with and is still delivered.
    if (const auto f = FitScale(*skin, *rect, *model)) {
      auto* own = UtilsExtend::GetOrAddComponent<RectTransform>(model);
      own->SetSizeDelta(UtilsExtend::Vector2{1, 1});
      model->transform().localScale = UtilsExtend::Vector3{*f, *f, *f};
    }
  }
  // A target destroyed first leaves nothing to deliver to: its entry goes.
  if (current && !rect) pending.erase(found);
  // An undelivered model has no other owner here, so it is destroyed and does not stay in the
  // scene. The callback is not called.
  if (!current || !rect) {
    Object::Destroy(model);
    return;
  }
  auto callback = std::move(found->second.callback);
  pending.erase(found);
  // From here on the model is the callback's to keep or destroy.
  if (callback) callback(model);
}

}  // namespace

void UtilsExtend::Load3DModelAsync(RectTransform* target, const std::string& strPath, ModelLoaded loadCompleted) {
  // Each refused argument is logged and ends the call; the callback, if there is one, is not told.
  if (!target || target->IsDestroyed()) return LogError("Load3DModelAsync target is null.");
  if (strPath.empty()) return LogError("Load3DModelAsync strPath is not valid.");
  if (!loadCompleted) return LogError("Load3DModelAsync loadCompleted is null.");
  auto& state = Static();
  const int targetId = target->GetInstanceID();
  auto& pending = state.load3DModelAsyncMap;
  // A pending load of the same path absorbs the repeat.
  if (const auto found = pending.find(targetId); found != pending.end() && found->second.path == strPath) return;
  const std::uint64_t serial = ++state.nextSerial;
  // The entry has to exist before the load starts, because a loader may answer at once, inside the
  // call below. Arrived would otherwise find no entry, and the one written afterwards would stay
  // and absorb later requests for that path.
  pending[targetId] = PendingModel{strPath, std::move(loadCompleted), serial};
  ObjectRef<RectTransform> ref(target);
  // Captures the id beside the reference, because the entry must still be found and removed once
  // the target is destroyed.
  UIResLoaderManager::Instance()->LoadViewAsync(strPath, [targetId, ref, strPath, serial](std::uint32_t, GameObject* model) {
    Arrived(targetId, ref, strPath, serial, model);
  });
}

std::size_t UtilsExtend::PendingModelLoads() { return Static().load3DModelAsyncMap.size(); }

// Material properties --------------------------------------------------------------

void UtilsExtend::SetGlobalBrightnessNormal(GameObject* obj) {
  if (!obj || obj->IsDestroyed()) return;
  const int id = res::ShaderPropertyDef::Get().GlobalBrightness;
  platform::engine::MaterialPropertyBlock block;
  for (auto* renderer : obj->GetComponentsInChildren<platform::engine::Renderer>(false)) {
    // Read, change and write back: starting from the renderer's present block keeps its other
    // overrides, which a fresh block would drop.
    renderer->GetPropertyBlock(block);
    block.SetFloat(id, 1.0f);
    renderer->SetPropertyBlock(block);
  }
}

void UtilsExtend::EnableLogoTextureInShader(GameObject* obj, bool isEnable) {
  if (!obj || obj->IsDestroyed()) return LogError("gameObj is null");
  auto* renderer = obj->GetComponent<platform::engine::Renderer>();
  if (!renderer) return LogError("renderer no found");
  // A reference into the static state, so the id found below is kept for later calls. A failed
  // lookup leaves 0 and is tried again next time.
  int& id = Static().m_logoTextureIdInShader;
  if (id == 0) id = platform::engine::Shader::PropertyToID("_LogoOnOff");
  if (id == 0) return LogError("fail to get property id with property name");
  platform::engine::MaterialPropertyBlock block;
  renderer->GetPropertyBlock(block);
  // The switch is a float property: 1 turns the logo on and 0 turns it off.
  block.SetFloat(id, isEnable ? 1.0f : 0.0f);
  renderer->SetPropertyBlock(block);
}

}  // namespace ui
