/*
 * Runs the engine's frame loop and owns its game objects and scenes. RunFrame drives starts, fixed
 * steps, updates and frame hooks, then frees what was destroyed and applies queued scene changes.
 * User callbacks go through Call, which logs their exceptions and lets the loop go on. Destruction
 * has two stages: objects are first marked, then FlushDestroyed delivers the remaining callbacks
 * and releases the memory. The walks over components go by index because a callback may append to
 * the list. One engine can exist at a time, reachable through s_current.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "platform/engine/Debug.h"
#include "platform/engine/Texture2D.h"

namespace platform::engine {
namespace {

// Ids count down from -1, so 0 is free to mark an empty slot in the live table.
std::atomic<int> g_nextInstanceId{-1};

constexpr std::string_view kKeepSceneName = "KeptAcrossLoads";

// The script life tokens by object. Locked: objects outside the engine
// (textures) may be freed on a worker thread; only objects that were ever
// handed to a script come here at all.
struct ScriptLives {
  std::mutex lock;
  // Keyed by address, so an entry has to go before its object's memory can be reused; otherwise a
  // new object there would inherit the old token.
  std::unordered_map<const Object*, std::shared_ptr<const void>> tokens;
};
ScriptLives& Lives() {
  static ScriptLives lives;
  return lives;
}

void DropScriptLife(const Object& object) {
  ScriptLives& lives = Lives();
  std::lock_guard guard(lives.lock);
  lives.tokens.erase(&object);
}

}  // namespace

Object::Object(Kind kind) : instanceId_(g_nextInstanceId.fetch_sub(1)), kind_(kind) {}

Object::~Object() {
  // The flag spares objects that never had a token the lock. It stays set after SetDestroyed has
  // dropped the token, and the second erase then finds nothing.
  if (scriptLife_) DropScriptLife(*this);
}

std::shared_ptr<const void> ObjectScriptLife(const Object& object) {
  // A destroyed object gets a fresh token that is not stored, so it expires as soon as the caller
  // lets go of it. A live object returns the same token on each call.
  if (object.IsDestroyed()) return std::make_shared<char>();
  ScriptLives& lives = Lives();
  std::lock_guard guard(lives.lock);
  std::shared_ptr<const void>& token = lives.tokens[&object];
  if (!token) token = std::make_shared<char>();
  object.scriptLife_ = true;
  return token;
}

void Object::Destroy(Object* obj) {
  // A texture's pixels go at once, with or without an engine; whoever still
  // holds a share of them (a compression job) keeps reading that share.
  if (auto* texture = dynamic_cast<Texture2D*>(obj)) texture->UnloadData();
  if (Engine* engine = Engine::Current()) engine->Destroy(obj);
}

void Object::KeepOnLoad(Object* obj) {
  if (Engine* engine = Engine::Current()) engine->KeepOnLoad(obj);
}

Engine::Engine(std::unique_ptr<IClock> clock) : clock_(clock ? std::move(clock) : std::make_unique<SystemClock>()) {
  if (s_current) throw std::logic_error("an engine is already running");
  s_current = this;
  // Both start from one clock reading, so the first Tick measures its delta from construction.
  times_.startup = times_.lastTick = clock_->Now();
  // Held apart from scenes_, so a Single load does not sweep it away and lookups by name or path
  // do not find it.
  keepScene_.reset(new Scene(*this, std::string(kKeepSceneName), nextSceneHandle_++));
  scenes_.emplace_back(new Scene(*this, "Start", nextSceneHandle_++));
  activeScene_ = scenes_.back().get();
}

Engine::~Engine() {
  // Runs while s_current is still set, so OnDestroy callbacks can reach the engine. The static
  // table pointers are cleared afterwards because they point into live_, which is about to be
  // freed.
  DestroyEverything();
  s_current = nullptr;
  s_liveTable = nullptr;
  s_liveCount = 0;
}

template <class F>
void Engine::Call(F&& callback) {
  // Counts nested callbacks. Both handlers swallow the exception, so the decrement below is
  // reached even when the callback throws.
  ++callDepth_;
  try {
    callback();
  } catch (const std::exception& e) {
    Debug::LogError(e.what());
  } catch (...) {
    Debug::LogError("unknown exception in an engine callback");
  }
  --callDepth_;
}

void Engine::RunFrame(float dt) {
  // A callback that calls RunFrame gets nothing: frames do not nest, and none runs after Quit.
  if (quitting_ || inFrame_) return;
  inFrame_ = true;
  FrameTimes& t = times_;
  ++t.frameCount;
  t.unscaledDeltaTime = dt;
  // With timeScale 0, game time stands still and no fixed step comes due, but Update and
  // LateUpdate still run with a delta of 0.
  t.deltaTime = dt * t.timeScale;
  t.time += t.deltaTime;
  t.unscaledTime += dt;

  RunStarts();
  // Fixed steps catch up with scaled time; the comparison uses the same sums
  // every frame, so a frame as long as the step always runs exactly one.
  while (t.fixedDeltaTime > 0 && t.fixedTime + t.fixedDeltaTime <= t.time) {
    // With a step of 0.02 and a first frame of 0.05, steps run at 0.02 and 0.04; the next would
    // end at 0.06, so the remaining 0.01 carries over to the next frame.
    t.fixedTime += t.fixedDeltaTime;
    RunPass(&Component::FixedUpdate);
    RunHooks(FramePhase::AfterFixedUpdate);
  }
  RunPass(&Component::Update);
  RunHooks(FramePhase::AfterUpdate);
  RunPass(&Component::LateUpdate);
  RunHooks(FramePhase::EndOfFrame);

  // Cleared before the flush, so that a hook removed by an OnDestroy below is erased at once
  // rather than left empty until the next walk.
  inFrame_ = false;
  FlushDestroyed();
  ApplySceneRequests();
}

void Engine::Tick() {
  // At a target of 50 the wait ends 0.02 seconds after the last tick. Since lastTick takes the
  // actual clock reading, a late frame is not made up for by shorter ones.
  if (targetFrameRate_ > 0) clock_->SleepUntil(times_.lastTick + 1.0 / targetFrameRate_);
  double now = clock_->Now();
  double dt = now - times_.lastTick;
  times_.lastTick = now;
  RunFrame(static_cast<float>(dt));
}

void Engine::RunStarts() {
  // The size is read again on each step, so components added by a Start are started in this same
  // walk.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    // Set before the call, so a Start that throws is not tried again. An inactive component is
    // skipped unmarked and gets its Start in the first frame that finds it active.
    c->started_ = true;
    Call([c] { c->Start(); });
  }
}

void Engine::RunPass(void (Component::*hook)()) {
  // By index: components added during the pass are appended and, not having
  // started, are skipped until the next frame.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (!c->started_ || !c->isActiveAndEnabled()) continue;
    Call([c, hook] { (c->*hook)(); });
  }
}

void Engine::RunHooks(FramePhase phase) {
  // A hook added for this phase during the walk is reached in the same walk, as the size is read
  // again each time.
  for (size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].phase != phase || !hooks_[i].call) continue;
    // A copy, so that a hook that adds hooks (and so moves the vector) runs safely.
    std::function<void()> call = hooks_[i].call;
    Call(call);
  }
  std::erase_if(hooks_, [](const FrameHook& h) { return !h.call; });
}

int Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  int id = nextHookId_++;
  // An empty function still uses up an id, but nothing is stored; removing that id later does
  // nothing.
  if (hook) hooks_.push_back({id, phase, std::move(hook)});
  return id;
}

void Engine::RemoveFrameHook(int id) {
  // Emptied rather than erased, so that a walk in progress keeps its place.
  for (FrameHook& h : hooks_)
    if (h.id == id) h.call = nullptr;
  if (!inFrame_) std::erase_if(hooks_, [](const FrameHook& h) { return !h.call; });
}

// Unlike RunPass, this does not require Start to have run, so a component created this frame also
// hears of focus, pause and quit.
void Engine::Broadcast(const std::function<void(Component&)>& call) {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (!c->isActiveAndEnabled()) continue;
    Call([&call, c] { call(*c); });
  }
}

void Engine::SetApplicationFocus(bool hasFocus) {
  Broadcast([hasFocus](Component& c) { c.OnApplicationFocus(hasFocus); });
}

void Engine::SetApplicationPause(bool paused) {
  Broadcast([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::Quit() {
  if (quitting_) return;
  // Set before the broadcast, so an OnApplicationQuit that calls Quit again returns at once.
  quitting_ = true;
  Broadcast([](Component& c) { c.OnApplicationQuit(); });
  DestroyEverything();
}

void Engine::DestroyEverything() {
  bool wasInFrame = inFrame_;
  inFrame_ = false;
  // OnDestroy may create objects again; a few rounds catch those too.
  for (int round = 0; round < 4 && !objects_.empty(); ++round) {
    for (auto& object : objects_)
      if (!object->IsDestroyed()) MarkDestroyed(*object);
    // MarkDestroyed leaves this flag alone, and without it FlushDestroyed would return at once.
    // Objects created by an OnDestroy are unmarked, survive this flush and are taken in the next
    // round; the limit of four stops a callback that creates a new object each time from looping
    // forever.
    destroyPending_ = true;
    FlushDestroyed();
  }
  inFrame_ = wasInFrame;
}

// ---- objects and components ----

GameObject* Engine::CreateGameObject(std::string name) {
  std::unique_ptr<GameObject> object(new GameObject(*this, std::move(name)));
  GameObject* raw = object.get();
  // While a builder runs, new objects belong to the scene being built, which in an additive load
  // is not the active one.
  raw->scene_ = buildingScene_ ? buildingScene_ : activeScene_;
  AddLive(*raw);
  objects_.push_back(std::move(object));
  return raw;
}

GameObject* Engine::CreateTemplate(std::string name) {
  GameObject* object = CreateGameObject(std::move(name));
  // With no scene, a template is not torn down by a load or unload. It stays in objects_, so
  // DestroyEverything still reaches it.
  object->scene_ = nullptr;
  object->template_ = true;
  return object;
}

bool Engine::MoveGameObjectToScene(GameObject* object, Scene* scene) {
  // The first reason that applies is the one logged. The scene pointer is only compared with the
  // loaded scenes, and the keep scene is not among them, so it is refused as a target.
  const char* refusal = nullptr;
  if (!object || object->IsDestroyed()) refusal = "the object is missing or destroyed";
  else if (!scene || std::none_of(scenes_.begin(), scenes_.end(), [scene](const auto& s) { return s.get() == scene; }))
    refusal = "the scene is not loaded";
  else if (object->parent_) refusal = "only a root object can move";
  else if (object->template_) refusal = "a template belongs to no scene";
  if (refusal) {
    Debug::LogError(std::string("MoveGameObjectToScene: ") + refusal);
    return false;
  }
  object->scene_ = scene;
  return true;
}

void Engine::AttachComponent(GameObject& owner, std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->gameObject_ = &owner;
  owner.components_.push_back(std::move(component));
  ComponentsChanged(owner);
  components_.push_back(raw);
  AddLive(*raw);
  // Last, because Awake and OnEnable may run right here: by now the component knows its owner and
  // can be found by id and in the component list.
  SyncComponent(*raw);
}

void Engine::AddLive(Object& object) {
  byId_[object.GetInstanceID()] = &object;
  if (freeSlots_.empty()) {
    object.liveSlot_ = static_cast<int>(live_.size());
    live_.push_back({object.GetInstanceID(), object.IsDestroyed(), &object});
    // push_back may move the table, so the static pointer and count are published again. Reusing a
    // freed slot changes neither: with three entries and slot 1 free, a new object takes slot 1
    // and the count stays 3.
    s_liveTable = live_.data();
    s_liveCount = live_.size();
    return;
  }
  object.liveSlot_ = freeSlots_.back();
  freeSlots_.pop_back();
  live_[static_cast<std::size_t>(object.liveSlot_)] = {object.GetInstanceID(), object.IsDestroyed(), &object};
}

void Engine::RemoveLive(Object& object) {
  byId_.erase(object.GetInstanceID());
  if (object.liveSlot_ < 0) return;
  // The emptied slot carries id 0, which no object has, so a stale id and slot pair does not match
  // it. Setting liveSlot_ to -1 below makes a second removal leave the table alone.
  live_[static_cast<std::size_t>(object.liveSlot_)] = {0, false, nullptr};
  freeSlots_.push_back(object.liveSlot_);
  object.liveSlot_ = -1;
}

// Brings a component's delivered state in line with its object and flags: Awake
// once the object is active, then OnEnable or OnDisable as the state flips.
void Engine::SyncComponent(Component& c) {
  // Raised ahead of the early returns, so a changed flag counts as a hierarchy change even when no
  // callback follows.
  ++GameObject::s_hierarchyEpoch;
  if (c.IsDestroyed()) return;
  if (!c.awoken_) {
    if (!c.gameObject_->activeInHierarchy()) return;
    // Set before the call, so that a sync triggered from within Awake does not deliver Awake a
    // second time.
    c.awoken_ = true;
    Call([&c] { c.Awake(); });
    if (c.IsDestroyed()) return;
  }
  // Worked out after Awake, which may have disabled the component or its object; in that case
  // OnEnable is not delivered.
  bool want = c.enabled_ && c.gameObject_->activeInHierarchy();
  if (want == c.live_) return;
  // Stored before the callback, so a nested sync compares against the state now being delivered
  // and can deliver the opposite one.
  c.live_ = want;
  if (want)
    Call([&c] { c.OnEnable(); });
  else
    Call([&c] { c.OnDisable(); });
}

void Engine::SyncTree(GameObject& object) {
  ++GameObject::s_hierarchyEpoch;
  // An object's own components come before its children. Both loops go by index because the
  // callbacks may add components or children.
  for (size_t i = 0; i < object.components_.size(); ++i) SyncComponent(*object.components_[i]);
  for (size_t i = 0; i < object.children_.size(); ++i) SyncTree(*object.children_[i]);
}

void Engine::SetDestroyed(Object& object) {
  object.destroyed_ = true;
  if (object.scriptLife_) DropScriptLife(object);
  // The slot itself is kept until FreeDestroyed; until then the table shows the object as
  // destroyed. Objects without a slot are skipped.
  if (object.liveSlot_ >= 0) live_[static_cast<std::size_t>(object.liveSlot_)].destroyed = true;
}

void Engine::ComponentsChanged(GameObject& object) {
  ++object.componentsVersion_;
  ++GameObject::s_componentsEpoch;
}

// Marks the whole subtree without running callbacks. The caller must set destroyPending_, or
// nothing will deliver them.
void Engine::MarkDestroyed(GameObject& object) {
  SetDestroyed(object);
  ComponentsChanged(object);
  for (auto& c : object.components_) SetDestroyed(*c);
  for (GameObject* child : object.children_) MarkDestroyed(*child);
}

// Only marks: callbacks and freeing wait for FlushDestroyed, so pointers held by a walk in
// progress remain valid after this call. A second call on the same object does nothing.
void Engine::Destroy(Object* obj) {
  if (!obj || obj->IsDestroyed()) return;
  if (obj->kind_ == Object::Kind::GameObject) {
    MarkDestroyed(*static_cast<GameObject*>(obj));
  } else {
    SetDestroyed(*obj);
    auto* component = obj->kind_ == Object::Kind::Component ? static_cast<Component*>(obj) : nullptr;
    if (component && component->gameObject_) ComponentsChanged(*component->gameObject_);
  }
  destroyPending_ = true;
}

// Runs OnDisable and OnDestroy before returning, but the memory stays until the next
// FlushDestroyed.
void Engine::DestroyImmediate(Object* obj) {
  if (!obj || obj->IsDestroyed()) return;
  // The callbacks to run, gathered before anything changes: the object's
  // tree in hierarchy order, or the one component.
  std::vector<Component*> notify;
  if (obj->kind_ == Object::Kind::GameObject) {
    auto* object = static_cast<GameObject*>(obj);
    std::vector<GameObject*> tree;
    object->GetHierarchy(tree, true);
    for (GameObject* o : tree)
      for (auto& c : o->components_)
        if (!c->IsDestroyed()) notify.push_back(c.get());
    Destroy(obj);
    if (GameObject* parent = object->parent_) {
      // Read before the link to the parent is cut; the object then becomes a root and has to carry
      // its scene itself.
      Scene* former = object->scene();
      std::erase(parent->children_, object);
      object->LinkParent(nullptr);
      object->scene_ = former;
      ++GameObject::s_hierarchyEpoch;
    }
  } else {
    if (obj->kind_ == Object::Kind::Component) notify.push_back(static_cast<Component*>(obj));
    Destroy(obj);
  }
  for (Component* c : notify) {
    if (c->destroyNotified_) continue;
    // Shared with FlushDestroyed: whichever walk gets here first delivers the callbacks, and the
    // other skips the component.
    c->destroyNotified_ = true;
    if (c->live_) {
      c->live_ = false;
      Call([c] { c->OnDisable(); });
    }
    if (c->awoken_) Call([c] { c->OnDestroy(); });
  }
}

void Object::DestroyImmediate(Object* obj) {
  if (Engine* engine = Engine::Current()) engine->DestroyImmediate(obj);
}

void Engine::KeepOnLoad(Object* obj) {
  GameObject* object = dynamic_cast<GameObject*>(obj);
  // A component stands for its object, and the scene is set on the root, so keeping a child keeps
  // the whole tree it belongs to.
  if (auto* component = dynamic_cast<Component*>(obj)) object = component->gameObject();
  if (!object || object->IsDestroyed()) return;
  object->root()->scene_ = keepScene_.get();
}

void Engine::FlushDestroyed() {
  if (!destroyPending_) return;
  // Callbacks may destroy more; run until nothing new was marked.
  while (destroyPending_) {
    // Cleared before the walk, so a Destroy made by a callback sets it again and causes another
    // walk, which also catches components earlier in the list.
    destroyPending_ = false;
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i];
      if (!c->IsDestroyed() || c->destroyNotified_) continue;
      c->destroyNotified_ = true;
      if (c->live_) {
        c->live_ = false;
        Call([c] { c->OnDisable(); });
      }
      // A component whose object was never active has not had Awake, and so gets no OnDestroy
      // either.
      if (c->awoken_) Call([c] { c->OnDestroy(); });
    }
  }
  FreeDestroyed();
}

void Engine::FreeDestroyed() {
  // The order matters. This list holds raw pointers, so it is purged before the owners free the
  // components. Live table entries go while the objects can still be read, children are unlinked
  // from surviving parents next, and the objects themselves are freed last.
  std::erase_if(components_, [](Component* c) { return c->IsDestroyed(); });
  for (auto& object : objects_) {
    for (auto& c : object->components_)
      if (c->IsDestroyed()) RemoveLive(*c);
    std::erase_if(object->components_, [](const std::unique_ptr<Component>& c) { return c->IsDestroyed(); });
  }
  for (auto& object : objects_) {
    if (!object->IsDestroyed()) continue;
    RemoveLive(*object);
    if (GameObject* parent = object->parent_; parent && !parent->IsDestroyed())
      std::erase(parent->children_, object.get());
  }
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->IsDestroyed(); });
}

bool Engine::IsLiveOutsideTable(int instanceId, int slot) {
  // A known slot past the table is another engine's object.
  if (slot >= 0 || s_current == nullptr) return false;
  return s_current->FindObjectFromInstanceID(instanceId) != nullptr;
}

Object* Engine::FindObjectFromInstanceID(int instanceId) const {
  auto it = byId_.find(instanceId);
  // A destroyed object stays in byId_ until it is freed, but is already reported as missing.
  if (it == byId_.end() || it->second->IsDestroyed()) return nullptr;
  return it->second;
}

GameObject* Engine::Find(std::string_view name) const {
  // "/Root/Child": a path from a root object, not a name anywhere.
  if (!name.empty() && name.front() == '/') {
    name.remove_prefix(1);
    // "/Root/Child/Leaf" gives rootName "Root" and rest "Child/Leaf"; "/Root" leaves rest empty
    // and yields the root itself. If several roots share the name, the search goes on until one of
    // them contains the path.
    const std::string_view rootName = name.substr(0, name.find('/'));
    const std::string_view rest = rootName.size() < name.size() ? name.substr(rootName.size() + 1) : std::string_view();
    for (const auto& object : objects_) {
      if (object->IsDestroyed() || object->parent() || !object->activeInHierarchy() || object->name() != rootName) continue;
      if (rest.empty()) return object.get();
      Transform* found = object->transform().Find(rest);
      if (found && found->gameObject()->activeInHierarchy()) return found->gameObject();
    }
    return nullptr;
  }
  for (const auto& object : objects_)
    if (!object->IsDestroyed() && object->activeInHierarchy() && object->name() == name) return object.get();
  return nullptr;
}

// ---- scenes ----

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
  // Registering again without a path also drops the path from an earlier registration.
  scenePaths_.erase(name);
  builders_[std::move(name)] = std::move(builder);
}

void Engine::RegisterScene(std::string name, SceneBuilder builder, std::string path) {
  scenePaths_[name] = std::move(path);
  builders_[std::move(name)] = std::move(builder);
}

void Engine::UnregisterScene(std::string_view name) {
  if (auto found = builders_.find(name); found != builders_.end()) builders_.erase(found);
  if (auto found = scenePaths_.find(name); found != scenePaths_.end()) scenePaths_.erase(found);
}

int Engine::AddActiveSceneChanged(ActiveSceneChanged listener) {
  const int id = nextListenerId_++;
  if (listener) activeSceneChanged_.emplace_back(id, std::move(listener));
  return id;
}

void Engine::RemoveActiveSceneChanged(int id) {
  std::erase_if(activeSceneChanged_, [id](const auto& entry) { return entry.first == id; });
}

void Engine::NotifyActiveSceneChanged(Scene* previous) {
  // An additive load leaves the active scene as it is and so ends here.
  if (previous == activeScene_) return;
  // By id: a listener may remove itself or another one.
  std::vector<int> ids;
  for (const auto& entry : activeSceneChanged_) ids.push_back(entry.first);
  for (int id : ids) {
    auto found = std::find_if(activeSceneChanged_.begin(), activeSceneChanged_.end(),
                              [id](const auto& entry) { return entry.first == id; });
    // A listener removed by an earlier one is skipped. One added during the round is not in ids
    // and first hears of the next change.
    if (found == activeSceneChanged_.end()) continue;
    // A copy, because the listener may change the vector that holds it while it runs.
    ActiveSceneChanged listener = found->second;
    Scene* next = activeScene_;
    Call([&] { listener(previous, next); });
  }
}

// True means accepted, not finished: away from a safe point the load waits in the queue for
// ApplySceneRequests. Without an operation attached, it cannot be held back there.
bool Engine::LoadScene(std::string_view name, LoadSceneMode mode) {
  if (!builders_.contains(name)) {
    Debug::LogError("Scene '" + std::string(name) + "' cannot be loaded: no scene of that name is registered");
    return false;
  }
  if (AtSafePoint())
    ApplyLoad(std::string(name), mode);
  else
    sceneRequests_.push_back({true, std::string(name), mode, nullptr});
  return true;
}

std::shared_ptr<Engine::SceneLoadOperation> Engine::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  return LoadSceneAsync(name, mode, LocalPhysicsMode::None);
}

std::shared_ptr<Engine::SceneLoadOperation> Engine::LoadSceneAsync(std::string_view name, LoadSceneMode mode,
                                                                   LocalPhysicsMode physicsMode) {
  if (!builders_.contains(name)) {
    Debug::LogError("Scene '" + std::string(name) + "' cannot be loaded: no scene of that name is registered");
    return nullptr;
  }
  auto operation = std::make_shared<SceneLoadOperation>();
  // Queued even at a safe point, which gives the caller time to clear allowSceneActivation on the
  // returned operation.
  sceneRequests_.push_back({true, std::string(name), mode, operation, physicsMode});
  return operation;
}

Scene* Engine::GetSceneByPath(std::string_view path) const {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  for (const auto& scene : scenes_) {
    const std::string& own = scene->path();
    // Scenes without a path never match, not even an empty argument. Equal sizes are also what
    // std::equal needs here, as it is given no end for the second range. Only ASCII letters are
    // folded.
    if (own.empty() || own.size() != path.size()) continue;
    if (std::equal(own.begin(), own.end(), path.begin(), [&](char a, char b) { return lower(a) == lower(b); }))
      return scene.get();
  }
  return nullptr;
}

std::shared_ptr<Engine::SceneLoadOperation> Engine::UnloadSceneAsync(std::string_view pathOrName) {
  Scene* scene = GetSceneByPath(pathOrName);
  if (!scene) scene = GetSceneByName(pathOrName);
  if (!scene) {
    Debug::LogError("Scene '" + std::string(pathOrName) + "' cannot be unloaded: it is not loaded");
    return nullptr;
  }
  // One scene has to remain, since ApplyUnload takes the front of scenes_ as the new active scene.
  if (scenes_.size() == 1) {
    Debug::LogError("Scene '" + std::string(pathOrName) + "' cannot be unloaded: it is the last loaded scene");
    return nullptr;
  }
  auto operation = std::make_shared<SceneLoadOperation>();
  sceneRequests_.push_back({false, scene->name(), LoadSceneMode::Single, operation});
  return operation;
}

bool Engine::UnloadScene(std::string_view name) {
  Scene* scene = GetSceneByName(name);
  if (!scene) {
    Debug::LogError("Scene '" + std::string(name) + "' cannot be unloaded: it is not loaded");
    return false;
  }
  if (scenes_.size() == 1) {
    Debug::LogError("Scene '" + std::string(name) + "' cannot be unloaded: it is the last loaded scene");
    return false;
  }
  if (AtSafePoint())
    ApplyUnload(std::string(name));
  else
    sceneRequests_.push_back({false, std::string(name), LoadSceneMode::Single, nullptr});
  return true;
}

void Engine::ApplySceneRequests() {
  std::vector<SceneRequest> requests;
  // Swapped out first, so requests made by builders or callbacks during this loop go into the
  // emptied queue and wait for the next call.
  requests.swap(sceneRequests_);
  std::vector<SceneRequest> held;
  for (SceneRequest& r : requests) {
    if (r.load) {
      if (r.operation && !r.operation->allowSceneActivation) {
        // A held load shows 0.9 and is queued again on each call until allowSceneActivation is
        // set.
        r.operation->progress = 0.9f;
        held.push_back(std::move(r));
        continue;
      }
      // A name unregistered since the request was made has nothing to build.
      if (builders_.contains(r.name)) ApplyLoad(r.name, r.mode, r.physicsMode);
    } else if (GetSceneByName(r.name) && scenes_.size() > 1) {
      // Checked again because several unloads may have been queued while more scenes were loaded:
      // with two scenes and an unload queued for each, the first is applied and the second is
      // skipped.
      ApplyUnload(r.name);
    }
    if (r.operation) {
      // Set for skipped requests too, so isDone means the request was dealt with, not that a scene
      // changed.
      r.operation->isDone = true;
      r.operation->progress = 1.0f;
    }
  }
  // Held loads wait for their activation; loads asked for meanwhile go after.
  sceneRequests_.insert(sceneRequests_.begin(), std::make_move_iterator(held.begin()),
                        std::make_move_iterator(held.end()));
}

void Engine::DestroyScene(Scene& scene) {
  // Marks only; callers follow with FlushDestroyed to run the callbacks and free the objects.
  for (GameObject* root : scene.GetRootGameObjects()) MarkDestroyed(*root);
  destroyPending_ = true;
}

void Engine::ApplyLoad(const std::string& name, LoadSceneMode mode, LocalPhysicsMode physicsMode) {
  auto created = std::unique_ptr<Scene>(new Scene(*this, name, nextSceneHandle_++));
  Scene* scene = created.get();
  if (auto path = scenePaths_.find(name); path != scenePaths_.end()) scene->path_ = path->second;
  scene->physicsMode_ = physicsMode;
  Scene* previous = activeScene_;
  std::vector<std::unique_ptr<Scene>> old;
  if (mode == LoadSceneMode::Single) {
    // The new scene is active before the old objects go, so that whatever their
    // OnDestroy creates lands in a scene that stays.
    old.swap(scenes_);
    scenes_.push_back(std::move(created));
    activeScene_ = scene;
    for (auto& s : old) DestroyScene(*s);
    FlushDestroyed();
  } else {
    scenes_.push_back(std::move(created));
  }
  Scene* outer = buildingScene_;
  buildingScene_ = scene;
  // A copy, so a builder that registers or removes its own name does not destroy the function it
  // is running in.
  const SceneBuilder builder = builders_.find(name)->second;
  if (builder) Call([&builder, scene] { builder(*scene); });
  // Restored rather than cleared, so that a load nested in another build hands back to the outer
  // scene.
  buildingScene_ = outer;
  // The old scenes' objects are gone; their Scene records still are valid here.
  NotifyActiveSceneChanged(previous);
}

void Engine::ApplyUnload(const std::string& name) {
  // Callers have checked that the scene is loaded and is not the last one; neither is tested again
  // here.
  Scene* scene = GetSceneByName(name);
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [scene](const auto& s) { return s.get() == scene; });
  // Taken out of scenes_ before a new active scene is chosen, so front() cannot be the one
  // leaving. Holding the record to the end keeps previous valid for the listeners.
  std::unique_ptr<Scene> gone = std::move(*it);
  scenes_.erase(it);
  Scene* previous = activeScene_;
  if (activeScene_ == scene) activeScene_ = scenes_.front().get();
  DestroyScene(*gone);
  FlushDestroyed();
  NotifyActiveSceneChanged(previous);
}

std::vector<Scene*> Engine::GetLoadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& scene : scenes_) out.push_back(scene.get());
  return out;
}

Scene* Engine::GetSceneByName(std::string_view name) const {
  for (const auto& scene : scenes_)
    if (scene->name() == name) return scene.get();
  return nullptr;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  // Scenes keep no object list, so this scans every object in the engine; roots come out in
  // creation order, without those marked destroyed but not yet freed.
  for (const auto& object : engine_.objects_)
    if (!object->IsDestroyed() && !object->parent() && object->scene() == this) out.push_back(object.get());
  return out;
}

}  // namespace platform::engine
