// Base of everything the engine stand-in creates and destroys: scene objects and
// components. Each has an instance id that is never reused, a name and hide flags.
// The engine owns every Object; callers keep a raw pointer for the current frame at
// most and an ObjectRef (which resolves to null once the object is destroyed) beyond.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace platform::lua {
class ScriptObject;
}

namespace platform::engine {

// Save flags of a scene object, as bits: an object marked with both is never saved,
// neither with a scene in the editor nor in a build (value 20).
enum class HideFlags : int {
  None = 0,
  DontSaveInEditor = 4,
  DontSaveInBuild = 16,
};

constexpr HideFlags operator|(HideFlags a, HideFlags b) {
  return static_cast<HideFlags>(static_cast<int>(a) | static_cast<int>(b));
}

class Engine;
class GameObject;
struct Vector3;
struct Quaternion;

class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Negative and decreasing from -1, as ids of objects made at run time are, so
  // that they never meet the small non-negative owner ids other code reserves.
  int GetInstanceID() const { return instanceId_; }

  virtual const std::string& name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }

  HideFlags hideFlags() const { return hideFlags_; }
  void SetHideFlags(HideFlags flags) { hideFlags_ = flags; }

  // True from the moment Destroy is asked for; the object is freed at the end of
  // the frame and gets no frame callbacks in between.
  bool IsDestroyed() const { return destroyed_; }

  // Shorthands for the current engine's Destroy and KeepOnLoad.
  static void Destroy(Object* obj);
  // Destroy at once: the object leaves its parent's children (a component,
  // its object's components) now, OnDisable and OnDestroy run before the call
  // returns, and every reference reads null; the memory still goes at the end
  // of the frame, so a walk that holds the pointer stays safe.
  static void DestroyImmediate(Object* obj);
  static void KeepOnLoad(Object* obj);

  // A deep copy of `original` (a template or a scene object) as a new scene
  // object: names, tags, active flags, local poses and child order, each
  // component made anew by its registered type and handed the original's
  // state by the type's copy hook (see SceneFile). With a pose, the copy's
  // root takes it; with a parent, the copy is its last child, else a root of
  // the active scene. Awake and OnEnable run once the whole copy is made.
  // Null, with an error entry, for a null or destroyed original or without
  // an engine.
  static GameObject* Instantiate(const GameObject* original);
  static GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                                 GameObject* parent = nullptr);

  // The token that script handles to this object watch (see the script
  // layer's ScriptObject): made on the first hand-over, dropped the moment
  // the object is destroyed, so a handle kept past that raises instead of
  // touching the object. A destroyed object answers a token already gone.
  friend std::shared_ptr<const void> ObjectScriptLife(const Object& object);

 protected:
  // The engine's own two kinds of object, which it tells apart by this rather
  // than by a cast on every destruction.
  enum class Kind : std::uint8_t { Other, GameObject, Component };
  Object() : Object(Kind::Other) {}
  explicit Object(Kind kind);

 private:
  friend class Engine;
  template <class>
  friend class ObjectRef;
  int instanceId_;
  // The object's entry in its engine's table of live objects, -1 while it is
  // in none: what lets a reference check the object without a hash look-up.
  int liveSlot_ = -1;
  std::string name_;
  HideFlags hideFlags_ = HideFlags::None;
  bool destroyed_ = false;
  // In the padding after the mark, so that no derived class's fields move.
  Kind kind_;
  // Whether a script life token was made: only then does destruction look
  // for it.
  mutable bool scriptLife_ = false;
};

std::shared_ptr<const void> ObjectScriptLife(const Object& object);

// What the script layer asks of an engine object. A class that is also a
// script object of its own keeps that one's token.
template <class T>
  requires(std::is_base_of_v<Object, T> && !std::is_base_of_v<lua::ScriptObject, T>)
std::shared_ptr<const void> ScriptLife(const T& object) {
  return ObjectScriptLife(object);
}

// A weak reference by instance id: Get() gives the object while it lives in the
// current engine and is not destroyed, null afterwards. Safe to keep across frames.
// It keeps the pointer it was made from: ids are never reused and an object leaves
// its engine's tables before it is freed, so while the id is live the pointer is
// that object's, already of type T.
template <class T>
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(T* obj)  // NOLINT: converts like a pointer
      : id_(obj ? obj->GetInstanceID() : 0), slot_(obj ? obj->liveSlot_ : -1), object_(obj) {}

  // Always inline: the whole-program step otherwise keeps it out of line
  // for its many callers, and the call costs as much as the test.
  [[gnu::always_inline]] T* Get() const;
  int instanceId() const { return id_; }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  int id_ = 0;
  int slot_ = -1;
  T* object_ = nullptr;
};

}  // namespace platform::engine
