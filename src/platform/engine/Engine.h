// The engine stand-in: owns every scene object and scene, runs frames in a fixed
// order and keeps the time values. One engine is current at a time (the one alive);
// GameObject::Create, Time and the Object shorthands reach it through Current().
//
// One frame, RunFrame(dt):
//   1. time values advance (frameCount, deltaTime = dt * timeScale, ...);
//   2. Start for every component that became active and enabled since the last frame;
//   3. as many fixed steps as fit into the scaled time (FixedUpdate, then the
//      AfterFixedUpdate hooks, per step);
//   4. Update; the AfterUpdate hooks; LateUpdate; the EndOfFrame hooks;
//   5. destroyed components get OnDisable and OnDestroy and are freed with their
//      objects; then scene loads and unloads asked for during the frame happen.
// Each pass walks components in creation order; components added during a pass get
// Start in the next frame. An exception leaving a callback is written to the engine
// log as an error and the pass goes on. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"

namespace platform::engine {

// Points in the frame where the engine's own task runners resume their work.
enum class FramePhase { AfterFixedUpdate, AfterUpdate, EndOfFrame };

class Engine {
 public:
  // Without a clock the engine follows the system's steady clock. It starts with one
  // empty scene, "Start", active. Creating a second engine while one is alive is a
  // programming error (std::logic_error).
  explicit Engine(std::unique_ptr<IClock> clock = nullptr);
  // Destroys every object (OnDisable, OnDestroy) before it goes.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current() { return s_current; }
  // Different for every engine the process makes, for callers that keep
  // per-engine state (a frame hook they installed) across engines.
  std::uint64_t serial() const { return serial_; }

  IClock& clock() { return *clock_; }

  // Runs one frame of `dt` unscaled seconds (see the header comment). Does nothing
  // after Quit or when called from inside a frame.
  void RunFrame(float dt);
  // One turn of the player loop: waits on the clock until the frame interval of
  // the target frame rate has passed since the last turn (no wait when the rate is
  // 0 or below), then runs a frame as long as the time that passed. On a virtual
  // clock the wait moves the clock, so paced turns cost no real time; unpaced turns
  // there see only what the caller advanced.
  void Tick();
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

  // Scenes. A builder creates a scene's objects when it is loaded. Loads and
  // unloads happen at once between frames and at the end of the frame when asked
  // for during one. A single load destroys every object outside the kept ones.
  using SceneBuilder = std::function<void(Scene&)>;
  void RegisterScene(std::string name, SceneBuilder builder);
  // With the asset path the loaded scene answers (and UnloadSceneAsync finds).
  void RegisterScene(std::string name, SceneBuilder builder, std::string path);
  // Loaded scenes stay; later loads of the name are refused.
  void UnregisterScene(std::string_view name);
  bool IsSceneRegistered(std::string_view name) const { return builders_.contains(name); }
  // False, with an error entry, for a name that was never registered.
  bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // A load that always waits for the end of a frame (the current one when asked
  // for during a frame, else the next), so the scene is active a frame later.
  // Null, with an error entry, for a name that was never registered.
  // Progress is 0 until the frame end that applies the load, then 1. While
  // allowSceneActivation is false the load holds at 0.9 and the scene does
  // not come in; it does at the first frame end after it is set again.
  struct SceneLoadOperation {
    bool isDone = false;
    float progress = 0.0f;
    bool allowSceneActivation = true;
  };
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode,
                                                     LocalPhysicsMode physicsMode);
  // Unloads a loaded scene found by its asset path (ASCII case-insensitive)
  // or its name, at the end of the frame. Null, with an error entry, for a
  // scene that is not loaded or is the last one.
  std::shared_ptr<SceneLoadOperation> UnloadSceneAsync(std::string_view pathOrName);
  Scene* GetSceneByPath(std::string_view path) const;
  // Called with the scene that was active and the one that is now, whenever
  // a load or an unload changes the active scene. Ids are never reused.
  using ActiveSceneChanged = std::function<void(Scene* previous, Scene* next)>;
  int AddActiveSceneChanged(ActiveSceneChanged listener);
  void RemoveActiveSceneChanged(int id);
  // False, with an error entry, for a scene that is not loaded or is the last one.
  bool UnloadScene(std::string_view name);
  // Nothing holds assets here: the stand-in counts the requests.
  void UnloadUnusedAssets() { ++unloadUnusedAssetsCount_; }
  int unloadUnusedAssetsCount() const { return unloadUnusedAssetsCount_; }
  Scene* GetActiveScene() const { return activeScene_; }
  // Loaded scenes in load order; the kept-objects scene is not among them.
  std::vector<Scene*> GetLoadedScenes() const;
  Scene* GetSceneByName(std::string_view name) const;
  Scene& keptScene() { return *keepScene_; }

  // Application events, delivered at once to every active and enabled component.
  void SetApplicationFocus(bool hasFocus);
  void SetApplicationPause(bool paused);
  // OnApplicationQuit to every active and enabled component, then every object is
  // destroyed; later frames do nothing.
  void Quit();
  bool isQuitting() const { return quitting_; }

  // Called at that point of every frame until removed; ids are never reused.
  // Removing a hook during its own phase takes effect at once.
  int AddFrameHook(FramePhase phase, std::function<void()> hook);
  void RemoveFrameHook(int id);

  GameObject* CreateGameObject(std::string name);
  // A root object of no scene (see GameObject::CreateTemplate).
  GameObject* CreateTemplate(std::string name);
  // Moves a scene's root object (with its children) into `scene`. Children,
  // templates, destroyed objects and the kept-objects scene are refused with
  // an error entry (false).
  bool MoveGameObjectToScene(GameObject* object, Scene* scene);
  // Object::Instantiate; `position` and `rotation` are both set or both null.
  GameObject* Instantiate(const GameObject& original, const Vector3* position, const Quaternion* rotation,
                          GameObject* parent);
  // Marks the object (a scene object with its children and components, or one
  // component) destroyed; it is freed at the end of the frame (of the next one when
  // asked for between frames, unless a scene load comes first). Null is ignored.
  void Destroy(Object* obj);
  // Object::DestroyImmediate.
  void DestroyImmediate(Object* obj);
  // Keeps the object's root (with everything under it) across scene loads.
  void KeepOnLoad(Object* obj);

  // The live object with that instance id, or null.
  Object* FindObjectFromInstanceID(int instanceId) const;
  // Whether the object with that id lives here and is not destroyed; `slot` is
  // where the object sat in the live table when the caller met it (-1: unknown).
  bool IsLive(int instanceId, int slot) const;
  // IsLive of the current engine (false while none is): every reference asks
  // it, so a known slot is answered from the table alone, without the engine.
  static bool IsLiveInCurrent(int instanceId, int slot);
  GameObject* Find(std::string_view name) const;
  // The first component of type T on an active object, in creation order.
  template <class T>
  T* FindObjectOfType() const;
  template <class T>
  std::vector<T*> FindObjectsOfType() const;

 private:
  friend class GameObject;
  friend class Component;
  friend class Scene;
  friend class Time;

  struct FrameTimes {
    double time = 0, unscaledTime = 0, fixedTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1, fixedDeltaTime = 0.02f;
    int frameCount = 0;
    double startup = 0, lastTick = 0;
  };
  struct FrameHook {
    int id;
    FramePhase phase;
    std::function<void()> call;
  };
  struct SceneRequest {
    bool load;
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<SceneLoadOperation> operation;
    LocalPhysicsMode physicsMode = LocalPhysicsMode::None;
  };

  bool AtSafePoint() const { return !inFrame_ && callDepth_ == 0; }
  template <class F>
  void Call(F&& callback);
  void AttachComponent(GameObject& owner, std::unique_ptr<Component> component);
  void AddLive(Object& object);
  void RemoveLive(Object& object);
  void SyncComponent(Component& component);
  void SyncTree(GameObject& object);
  // Every object's destruction passes here, so that its live slot says so too.
  void SetDestroyed(Object& object);
  // Every change of an object's components passes here.
  void ComponentsChanged(GameObject& object);
  void MarkDestroyed(GameObject& object);
  void RunStarts();
  void RunPass(void (Component::*hook)());
  void RunHooks(FramePhase phase);
  void Broadcast(const std::function<void(Component&)>& call);
  void FlushDestroyed();
  void FreeDestroyed();
  void ApplyLoad(const std::string& name, LoadSceneMode mode, LocalPhysicsMode physicsMode = LocalPhysicsMode::None);
  void NotifyActiveSceneChanged(Scene* previous);
  void ApplyUnload(const std::string& name);
  void DestroyScene(Scene& scene);
  void ApplySceneRequests();
  void DestroyEverything();
  // IsLiveInCurrent for a slot past the table: out of line, as references
  // made before their object had a slot are rare.
  static bool IsLiveOutsideTable(int instanceId, int slot);

  static inline Engine* s_current = nullptr;

  static inline std::uint64_t s_nextSerial = 1;
  std::uint64_t serial_ = s_nextSerial++;
  std::unique_ptr<IClock> clock_;
  FrameTimes times_;
  int targetFrameRate_ = -1;
  bool inFrame_ = false;
  int callDepth_ = 0;
  bool quitting_ = false;
  bool destroyPending_ = false;

  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
  std::vector<Component*> components_;                // creation order
  std::unordered_map<int, Object*> byId_;             // lookups only; never walked
  // The same objects by slot, for references that know their object's slot; a
  // freed slot has id 0 and is taken again by the next object. The slot keeps
  // the object's destroyed mark as well, so that a reference's check reads
  // this table alone and never the object itself.
  struct LiveSlot {
    int id;
    bool destroyed;
    Object* object;
  };
  std::vector<LiveSlot> live_;
  // The current engine's live_, as IsLiveInCurrent reads it: set again
  // whenever live_ grows, empty while no engine is current.
  static inline const LiveSlot* s_liveTable = nullptr;
  static inline std::size_t s_liveCount = 0;
  std::vector<int> freeSlots_;

  std::map<std::string, SceneBuilder, std::less<>> builders_;
  std::map<std::string, std::string, std::less<>> scenePaths_;
  std::vector<std::pair<int, ActiveSceneChanged>> activeSceneChanged_;
  int nextListenerId_ = 1;
  std::vector<std::unique_ptr<Scene>> scenes_;  // load order
  std::unique_ptr<Scene> keepScene_;
  Scene* activeScene_ = nullptr;
  Scene* buildingScene_ = nullptr;
  int nextSceneHandle_ = 1;
  std::vector<SceneRequest> sceneRequests_;

  std::vector<FrameHook> hooks_;
  int nextHookId_ = 1;
  int unloadUnusedAssetsCount_ = 0;
};

template <class T>
T* Engine::FindObjectOfType() const {
  for (Component* c : components_) {
    if (c->IsDestroyed() || !c->gameObject()->activeInHierarchy()) continue;
    if (auto* t = dynamic_cast<T*>(c)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType() const {
  std::vector<T*> out;
  for (Component* c : components_) {
    if (c->IsDestroyed() || !c->gameObject()->activeInHierarchy()) continue;
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
  return out;
}

inline bool Engine::IsLive(int instanceId, int slot) const {
  if (slot < 0) return FindObjectFromInstanceID(instanceId) != nullptr;
  // A slot of another engine's object is past the end here or holds another id.
  if (static_cast<std::size_t>(slot) >= live_.size()) return false;
  const LiveSlot& entry = live_[static_cast<std::size_t>(slot)];
  return entry.id == instanceId && !entry.destroyed;
}

[[gnu::always_inline]] inline bool Engine::IsLiveInCurrent(int instanceId, int slot) {
  // An unknown slot (-1) lies past every table.
  const auto index = static_cast<std::size_t>(slot);
  if (index < s_liveCount) [[likely]] {
    const LiveSlot& entry = s_liveTable[index];
    return entry.id == instanceId && !entry.destroyed;
  }
  return IsLiveOutsideTable(instanceId, slot);
}

// Inline, the table's test being a few loads: references are read many times
// a tick, and the call would cost as much as the test.
template <class T>
inline T* ObjectRef<T>::Get() const {
  if (id_ == 0) return nullptr;
  return Engine::IsLiveInCurrent(id_, slot_) ? object_ : nullptr;
}

}  // namespace platform::engine
