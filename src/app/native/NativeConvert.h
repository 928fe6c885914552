// Passing plain structures through unmanaged memory: a copy in memory that a
// native library may read or fill, freed by its owner. Only trivially copyable
// types cross; the copy has exactly the structure's layout. Any thread.
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace app {

class NativeConvert {
 public:
  // A copy of `data` in memory the caller frees with FreeIntPtr.
  template <class T>
    requires std::is_trivially_copyable_v<T>
  static void* StructToIntPtr(const T& data) {
    void* ptr = std::malloc(sizeof(T));
    if (ptr == nullptr) throw std::bad_alloc();
    std::memcpy(ptr, &data, sizeof(T));
    return ptr;
  }

  static void FreeIntPtr(void* intPtr) { std::free(intPtr); }

  // A structure and the unmanaged copy it owns (or a pointer it was handed);
  // the memory is freed when the object goes.
  template <class T>
    requires std::is_trivially_copyable_v<T>
  class IntPtrObject {
   public:
    explicit IntPtrObject(const T& data) : obj(data), ptr(StructToIntPtr(data)) {}
    // Takes ownership of memory from StructToIntPtr (or malloc).
    explicit IntPtrObject(void* owned) : obj(), ptr(owned) {}
    IntPtrObject(IntPtrObject&& other) noexcept : obj(other.obj), ptr(std::exchange(other.ptr, nullptr)) {}
    IntPtrObject& operator=(IntPtrObject&& other) noexcept {
      if (this != &other) {
        FreeIntPtr(ptr);
        obj = other.obj;
        ptr = std::exchange(other.ptr, nullptr);
      }
      return *this;
    }
    IntPtrObject(const IntPtrObject&) = delete;
    IntPtrObject& operator=(const IntPtrObject&) = delete;
    ~IntPtrObject() { FreeIntPtr(ptr); }

    T obj;
    void* ptr;
  };

  template <class T>
  static IntPtrObject<T> StructToIntPtrObject(const T& data) {
    return IntPtrObject<T>(data);
  }

  template <class T>
    requires std::is_trivially_copyable_v<T>
  static T IntPtrToStruct(const void* info) {
    T out;
    std::memcpy(&out, info, sizeof(T));
    return out;
  }

  template <class T>
    requires std::is_trivially_copyable_v<T>
  static void IntPtrToStruct(const void* info, T& obj) {
    std::memcpy(&obj, info, sizeof(T));
  }
};

}  // namespace app
