// What the character view asks of a hero's composed body, implemented by the
// body's controller on the skeleton's object (the body builds above the
// view). Callbacks may come later, on the main thread, and are dropped by
// the body when its object goes; the view guards its own with weak handles.
#pragma once

#include <cstdint>
#include <functional>

namespace view {

class IHeroBody {
 public:
  virtual ~IHeroBody() = default;
  virtual bool AlreadySetResId() const = 0;
  virtual bool IsSkinNeedMerge() const = 0;
  virtual void AddListenMergeDone(std::function<void()> done) = 0;
  virtual void MergeSkinNow() = 0;
  virtual void SetHeroGender(std::int32_t gender, std::function<void()> applied) = 0;
  virtual void MergeSkin(std::int32_t count, bool instantly, std::function<void()> done, bool doMerge) = 0;
  virtual void SetResId(std::int32_t element, std::int32_t resId) = 0;
};

}  // namespace view
