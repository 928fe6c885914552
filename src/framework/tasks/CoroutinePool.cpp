#include "framework/tasks/CoroutinePool.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "framework/text/Log.h"
#include "framework/VT_Exceptions.h"
#include "platform/engine/Time.h"

namespace fw {

bool CoroutineWaitForSecond::keepWaiting() const { return platform::engine::Time::time() <= endTime; }

bool CoroutineWaitWhile::keepWaiting() const {
  if (!predicate) throw std::invalid_argument("predicate is null");
  return predicate();
}

bool CoroutineWaitUntil::keepWaiting() const {
  if (!predicate) throw std::invalid_argument("predicate is null");
  return !predicate();
}

void CoroutinePool::OnNew() {
  executeQueue.clear();
  runningList.clear();
  deadList.clear();
  runningList.reserve(20);
  deadList.reserve(20);
  m_maxCount = 0;
  m_id = 0;
}

void CoroutinePool::StartOne(Routine routine) {
  std::unique_ptr<CoroutineWrap> task = VT_ObjectPool::New<CoroutineWrap>();
  task->Init(std::move(routine));
  executeQueue.push_back(std::move(task));
}

void CoroutinePool::Admit() {
  while (!executeQueue.empty() && HasIdle()) {
    runningList.push_back(std::move(executeQueue.front()));
    executeQueue.pop_front();
  }
}

void CoroutinePool::StepAll() {
  // Steps only append to the queue, so the running list keeps its size here.
  for (size_t i = 0; i < runningList.size(); ++i) {
    CoroutineWrap& task = *runningList[i];
    try {
      Step(task);
    } catch (const std::exception& e) {
      // One failing task must not stall every task behind it, pass after pass; it
      // ends, since its hold or its next value would only fail again.
      VT_Exceptions::Process(e);
      if (std::find(deadList.begin(), deadList.end(), &task) == deadList.end()) deadList.push_back(&task);
    }
  }
}

void CoroutinePool::Step(CoroutineWrap& task) {
  // A hold that has ended is dropped, so that a condition is not asked again
  // before every later step.
  if (std::visit(
          [](const auto& wait) {
            if constexpr (std::is_same_v<std::decay_t<decltype(wait)>, std::monostate>)
              return false;
            else
              return wait.keepWaiting();
          },
          task.yieldInstruction))
    return;
  task.yieldInstruction = std::monostate{};
  if (task.asyncOperation && !task.asyncOperation->isDone()) return;
  task.asyncOperation = nullptr;
  if (!task.enumerator.MoveNext()) {
    // An ended routine yields nothing more; its last value was read at its last step.
    deadList.push_back(&task);
    return;
  }
  Interpret(task, task.enumerator.TakeCurrent());
}

void CoroutinePool::Interpret(CoroutineWrap& task, YieldInstruction value) {
  using platform::engine::Time;
  if (auto* seconds = std::get_if<WaitForSeconds>(&value)) {
    task.yieldInstruction = CoroutineWaitForSecond(seconds->seconds + Time::time());
  } else if (auto* whileWait = std::get_if<WaitWhile>(&value)) {
    task.yieldInstruction = CoroutineWaitWhile(std::move(whileWait->predicate));
  } else if (auto* untilWait = std::get_if<WaitUntil>(&value)) {
    task.yieldInstruction = CoroutineWaitUntil(std::move(untilWait->predicate));
  } else if (std::holds_alternative<WaitForFixedUpdate>(value) || std::holds_alternative<WaitForEndOfFrame>(value)) {
    const std::string name = YieldName(value);
    throw std::logic_error("fw." + name + " type:" + name);
  } else if (auto* operation = std::get_if<std::shared_ptr<AsyncOperation>>(&value)) {
    task.asyncOperation = std::move(*operation);
  } else if (auto* nested = std::get_if<std::unique_ptr<Routine>>(&value)) {
    StartOne(std::move(**nested));
  } else if (!std::holds_alternative<std::monostate>(value)) {
    if (auto* log = Log::Warn()) log->Put("不知道类型:fw.{0}", YieldName(value));
  }
}

void CoroutinePool::CleanUp() {
  for (CoroutineWrap* dead : deadList) {
    auto it = std::find_if(runningList.begin(), runningList.end(), [dead](const auto& t) { return t.get() == dead; });
    if (it == runningList.end()) continue;
    std::unique_ptr<CoroutineWrap> task = std::move(*it);
    runningList.erase(it);
    // The finished frame goes now rather than when the wrapper is next used.
    task->Init(Routine());
    VT_ObjectPool::Delete(std::move(task));
  }
  deadList.clear();
}

}  // namespace fw
