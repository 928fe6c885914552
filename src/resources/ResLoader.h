// Request-id loading over the resource manager, one loader per asset kind:
// LoadResAsync answers an id at once (ids start at 1, 0 means none) and the
// callback later receives (id, asset). One asset operation per path per
// loader; at most UPDATE_DONE_COUNT deliveries per completion pass; an
// optional limit of the loader's own loads in flight, with the rest queued; a
// request may wait on an outside condition before it is delivered. Load
// start, progress and completion reach the scripts as events 3, 5 and 4.
//
// The limit counts loads, not requests: a path's unit is given back when
// none of its requests waits any more, so requests that joined a path never
// drive the count below what is in flight. Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/events/CsToLuaEventManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "resources/ContentAsset.h"
#include "resources/ResourceEvents.h"
#include "resources/ResourceManager.h"

namespace res {

// How a loader of T reads its asset out of a completed operation: the
// default reads a bundle asset of the operation (null when none), through
// T's own reader for a kind that reads itself from bytes.
template <class T>
struct ResLoaderAsset {
  static std::shared_ptr<T> From(AssetOperation& operation) {
    auto* bundleAsset = dynamic_cast<BundleAssetOperation*>(&operation);
    if (bundleAsset == nullptr || !bundleAsset->asset()) return nullptr;
    if constexpr (ReadsContent<T>) {
      const platform::engine::BundleAsset& asset = *bundleAsset->asset();
      return T::Read(asset.name, std::string(asset.bytes.begin(), asset.bytes.end()));
    } else {
      return std::dynamic_pointer_cast<T>(bundleAsset->asset());
    }
  }
};

template <>
struct ResLoaderAsset<platform::engine::BundleAsset> {
  static std::shared_ptr<platform::engine::BundleAsset> From(AssetOperation& operation) {
    auto* bundleAsset = dynamic_cast<BundleAssetOperation*>(&operation);
    return bundleAsset ? bundleAsset->asset() : nullptr;
  }
};

// A loader of scene objects hands out a fresh copy of the template per
// request. The engine owns the copy: the pointer given out does not.
template <>
struct ResLoaderAsset<platform::engine::GameObject> {
  static std::shared_ptr<platform::engine::GameObject> From(AssetOperation& operation) {
    auto* bundleAsset = dynamic_cast<BundleAssetOperation*>(&operation);
    auto made = bundleAsset ? std::dynamic_pointer_cast<platform::engine::TemplateAsset>(bundleAsset->asset()) : nullptr;
    platform::engine::GameObject* original = made ? made->gameObject() : nullptr;
    if (original == nullptr) return nullptr;
    platform::engine::GameObject* copy = platform::engine::Object::Instantiate(original);
    if (copy == nullptr) throw std::runtime_error("the template could not be copied");
    return std::shared_ptr<platform::engine::GameObject>(copy, [](platform::engine::GameObject*) {});
  }
};

template <class T>
class ResLoader {
 public:
  using Loaded = std::function<void(std::uint32_t id, std::shared_ptr<T> asset)>;
  using Waited = std::function<bool(std::uint32_t id)>;
  struct TaskAction {
    std::uint32_t ID = 0;
    std::string Path;
    Loaded loaded;
    Waited waited;
    // The loader's operation of Path once it has one: the completion pass
    // then finds it without hashing the path. Valid while the task waits,
    // since the loader's operations go only together with its tasks.
    AssetOperation* operation = nullptr;
  };
  static constexpr int UPDATE_DONE_COUNT = 12;

  explicit ResLoader(std::string tag, int capacity = 16) : Tag(std::move(tag)), m_capacity(capacity) {
    loadResIDList.reserve(static_cast<std::size_t>(capacity));
    waitRemove.reserve(16);
    if (auto* engine = platform::engine::Engine::Current()) {
      sceneEngine_ = engine;
      sceneListener_ = engine->AddActiveSceneChanged(
          [this](platform::engine::Scene*, platform::engine::Scene*) { OnActiveSceneChanged(); });
    }
  }
  ~ResLoader() {
    Unschedule();
    if (sceneEngine_ != nullptr && platform::engine::Engine::Current() == sceneEngine_) {
      sceneEngine_->RemoveActiveSceneChanged(sceneListener_);
    }
  }
  ResLoader(const ResLoader&) = delete;
  ResLoader& operator=(const ResLoader&) = delete;

  std::uint32_t LoadResAsync(const std::string& path, Loaded resLoaded, Waited waitExternal = nullptr) {
    if (path.empty()) {
      if (resLoaded) resLoaded(0, nullptr);
      return 0;
    }
    const std::uint32_t id = ++m_resId;
    // A manager that went (a soft restart) took the schedule with it.
    if (!isScheduleUpdate || !scheduler_.Get()) {
      ResourceManager* manager = ResourceManager::Instance();
      scheduleId_ = manager->ScheduleUpdate([this] { UpdateRes(); });
      scheduler_ = manager;
      isScheduleUpdate = true;
    }
    AddLoadAssetsOp(TaskAction{id, path, std::move(resLoaded), std::move(waitExternal)});
    return id;
  }

  // Cancels a request: its callback is never called.
  void UnLoadResAsync(std::uint32_t id) {
    auto found = loadedActions.find(id);
    if (found != loadedActions.end()) {
      const std::string path = found->second.Path;
      loadedActions.erase(found);
      ++m_tasksDropped;
      GiveBackIfLast(path);
    }
    if (m_isLooping) {
      waitRemove.push_back(id);
    } else {
      std::erase_if(loadResIDList, [id](const Waiting& waiting) { return waiting.id == id; });
    }
    auto queued = std::find_if(m_loadQueue.begin(), m_loadQueue.end(), [id](const TaskAction& task) { return task.ID == id; });
    if (queued != m_loadQueue.end()) m_loadQueue.erase(queued);
    // Stopping the step with requests left would strand them.
    if (loadedActions.empty() && m_loadQueue.empty()) Unschedule();
  }

  void Clear() {
    loadResIDList.clear();
    loadedActions.clear();
    loadAssetsOp.clear();
    waitRemove.clear();
    waitAdds.clear();
    m_loadQueue.clear();
    inFlight_.clear();
    m_queueDealCount = 0;
    m_queueDealFrame = 0;
    ++m_tasksDropped;
  }

  // A loader of scene objects forgets its requests when the active scene
  // changes, unless it may load across scenes; the queue and the counters
  // stay.
  void OnActiveSceneChanged() {
    if constexpr (std::is_same_v<T, platform::engine::GameObject>) {
      if (canLoadWithDifferentScene) return;
      loadResIDList.clear();
      loadedActions.clear();
      loadAssetsOp.clear();
      ++m_tasksDropped;
    }
  }

  void UpdateRes() {
    CheckLoadQueue();
    CheckResLoadDone();
  }

  std::string Tag;
  bool canLoadWithDifferentScene = false;
  std::int32_t LoadQueueDealAmount = -1;
  std::int32_t queueDealCount() const { return m_queueDealCount; }
  std::size_t queued() const { return m_loadQueue.size(); }
  bool scheduled() const { return isScheduleUpdate; }

 private:
  static constexpr std::size_t kPollAhead = 4;

  void Unschedule() {
    if (!isScheduleUpdate) return;
    isScheduleUpdate = false;
    // Only the manager that holds the schedule: one that is gone (the engine
    // torn down first, a soft restart) has nothing to give back, and asking
    // for the instance then would make a new manager while objects are freed.
    if (ResourceManager* manager = scheduler_.Get()) manager->UnscheduleUpdate(scheduleId_);
    scheduler_ = nullptr;
  }

  void AddLoadAssetsOp(TaskAction task) {
    auto existing = loadAssetsOp.find(task.Path);
    if (existing != loadAssetsOp.end()) {
      std::shared_ptr<AssetOperation> operation = existing->second;
      const std::uint32_t id = task.ID;
      const bool ready = operation->isDone() && (!task.waited || task.waited(id));
      task.operation = operation.get();
      loadedActions[id] = std::move(task);
      if (ready) {
        TaskAction delivered = loadedActions[id];
        FinishTaskAction(*operation, id, delivered);
        GiveBackIfLast(delivered.Path);
      } else {
        AddLoadResID(id);
      }
      return;
    }
    if (LoadQueueDealAmount > 0 && m_queueDealCount >= std::max(LoadQueueDealAmount, 1)) {
      m_loadQueue.push_back(std::move(task));
      return;
    }
    ++m_queueDealCount;
    inFlight_.push_back(task.Path);
    const std::string path = task.Path;
    const std::uint32_t id = task.ID;
    loadedActions[id] = std::move(task);
    AddLoadResID(id);
    std::shared_ptr<AssetOperation> operation = ResourceManager::Instance()->LoadAssetAsync(path, kind_);
    if (!operation) return;
    std::weak_ptr<bool> alive = alive_;
    operation->AddCompleted([this, alive](AssetOperation& done) {
      if (alive.expired()) return;
      CheckResLoadDone();
      Event(4, done.url);
    });
    operation->AddProcessChanged([this, alive](AssetOperation& changed, float progress) {
      if (!alive.expired()) Event(5, changed.url, progress);
    });
    Event(3, operation->url);
    if (auto waiting = loadedActions.find(id); waiting != loadedActions.end()) waiting->second.operation = operation.get();
    loadAssetsOp.emplace(path, std::move(operation));
  }

  void AddLoadResID(std::uint32_t id) {
    if (m_isLooping) {
      waitAdds.push_back(Waiting{id});
    } else {
      loadResIDList.push_back(Waiting{id});
    }
  }

  // A started path gives its unit back once none of its requests waits.
  void GiveBackIfLast(const std::string& path) {
    auto flight = std::find(inFlight_.begin(), inFlight_.end(), path);
    if (flight == inFlight_.end()) return;
    for (const auto& [id, task] : loadedActions) {
      if (task.Path == path) return;
    }
    inFlight_.erase(flight);
    if (m_queueDealCount > 0) --m_queueDealCount;
  }

  void CheckResLoadDone() {
    if (loadResIDList.empty() || m_isLooping) return;
    waitRemove.clear();
    m_isLooping = true;
    int delivered = 0;
    for (std::size_t at = 0; at < loadResIDList.size(); ++at) {
      // The poll reads the operation and its bundle's state, a few
      // requests ahead.
      if (at + kPollAhead < loadResIDList.size()) {
        if (const AssetOperation* ahead = loadResIDList[at + kPollAhead].operation) __builtin_prefetch(ahead);
      }
      Waiting& waiting = loadResIDList[at];
      const std::uint32_t id = waiting.id;
      auto task = loadedActions.end();
      AssetOperation* waitingOn = nullptr;
      if (waiting.operation != nullptr && waiting.tasksDropped == m_tasksDropped) {
        // Nothing went since the operation was noted: the task is there and
        // is looked up only once its load is done.
        waitingOn = waiting.operation;
        if (!waitingOn->isDone()) continue;
        task = loadedActions.find(id);
        if (task == loadedActions.end()) {
          waitRemove.push_back(id);
          continue;
        }
      } else {
        task = loadedActions.find(id);
        waitingOn = task == loadedActions.end() ? nullptr : task->second.operation;
        if (task != loadedActions.end() && waitingOn == nullptr) {
          auto found = loadAssetsOp.find(task->second.Path);
          if (found != loadAssetsOp.end()) waitingOn = task->second.operation = found->second.get();
        }
        if (waitingOn == nullptr) {
          waitRemove.push_back(id);
          continue;
        }
        waiting.operation = waitingOn;
        waiting.tasksDropped = m_tasksDropped;
        if (!waitingOn->isDone()) continue;
      }
      if (task->second.waited && !task->second.waited(id)) break;
      m_queueDealFrame = platform::engine::Time::frameCount();
      TaskAction action = task->second;
      std::shared_ptr<AssetOperation> held = waitingOn->shared_from_this();
      FinishTaskAction(*held, id, action);
      waitRemove.push_back(id);
      GiveBackIfLast(action.Path);
      if (++delivered >= UPDATE_DONE_COUNT) break;
    }
    m_isLooping = false;
    for (std::uint32_t id : waitRemove) {
      std::erase_if(loadResIDList, [id](const Waiting& waiting) { return waiting.id == id; });
    }
    waitRemove.clear();
    loadResIDList.insert(loadResIDList.end(), waitAdds.begin(), waitAdds.end());
    waitAdds.clear();
  }

  void FinishTaskAction(AssetOperation& operation, std::uint32_t id, const TaskAction& task) {
    loadedActions.erase(id);
    ResourceEvents<std::string>::DispatchMessage(EventType::ResourceStatistics_UI, task.Path);
    if (!task.loaded) return;
    try {
      task.loaded(id, ResLoaderAsset<T>::From(operation));
    } catch (const std::exception& error) {
      platform::engine::Debug::LogError("load path =" + task.Path + " " + error.what() + "/n");
      try {
        task.loaded(id, nullptr);
      } catch (const std::exception& again) {
        platform::engine::Debug::LogError("load path =" + task.Path + " " + again.what() + "/n");
      }
    }
  }

  void CheckLoadQueue() {
    if (LoadQueueDealAmount <= 0 || m_loadQueue.empty() || m_queueDealCount != 0) return;
    if (m_queueDealFrame == platform::engine::Time::frameCount() && m_queueDealFrame != 0) return;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(LoadQueueDealAmount, 1)), m_loadQueue.size());
    std::vector<TaskAction> next(m_loadQueue.begin(), m_loadQueue.begin() + static_cast<std::ptrdiff_t>(n));
    m_loadQueue.erase(m_loadQueue.begin(), m_loadQueue.begin() + static_cast<std::ptrdiff_t>(n));
    for (TaskAction& task : next) AddLoadAssetsOp(std::move(task));
  }

  template <class... A>
  void Event(int id, const A&... args) {
    try {
      fw::CsToLuaEventManager::Instance().Dispatcher(id, args...);
    } catch (const std::exception& error) {
      platform::engine::Debug::LogError(std::string("ResLoader event: ") + error.what());
    }
  }

  std::string kind_;
  int m_capacity;
  std::uint32_t m_resId = 0;
  // A request of the completion pass, with the operation it waits on once a
  // pass found it: later passes poll that without looking the task up. The
  // note holds while no task has gone since (m_tasksDropped), as a loader's
  // operations go only together with its tasks.
  struct Waiting {
    std::uint32_t id = 0;
    std::uint32_t tasksDropped = 0;
    AssetOperation* operation = nullptr;
  };
  std::vector<Waiting> loadResIDList;
  std::unordered_map<std::uint32_t, TaskAction> loadedActions;
  std::unordered_map<std::string, std::shared_ptr<AssetOperation>> loadAssetsOp;
  std::vector<TaskAction> m_loadQueue;
  std::vector<std::uint32_t> waitRemove;
  std::vector<Waiting> waitAdds;
  std::vector<std::string> inFlight_;
  bool m_isLooping = false;
  bool isScheduleUpdate = false;
  int scheduleId_ = 0;
  platform::engine::ObjectRef<ResourceManager> scheduler_;
  std::int32_t m_queueDealCount = 0;
  std::int32_t m_queueDealFrame = 0;
  // Counts the times tasks went other than by their delivery.
  std::uint32_t m_tasksDropped = 0;
  // Callbacks chained on shared operations outlive a destroyed loader.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  platform::engine::Engine* sceneEngine_ = nullptr;
  int sceneListener_ = 0;
};

}  // namespace res
