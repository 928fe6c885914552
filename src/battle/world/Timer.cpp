#include "battle/world/Timer.h"

#include <exception>

#include "battle/world/GameDebug.h"
#include "framework/FloatUtil.h"

namespace GameLogic {

namespace {
using fw::FloatUtil;
constexpr std::int32_t kPrecision = Timer::Time_Precision;
}  // namespace

Timer::Task::Task(float actionTime_, Action action_)
    : actionTime(FloatUtil::Round(actionTime_, kPrecision)), action(std::move(action_)) {}

void Timer::Task::SetCircleTime(float c) { circleTime = c > 0.0f ? FloatUtil::Round(c, kPrecision) : c; }

void Timer::Task::CheckCountLimit() {
  if (countLimit <= 0) return;
  runedCount += 1;
  if (runedCount >= countLimit) toDestroy = true;
}

void Timer::Task::Invoke() {
  if (toDestroy) return;
  if (action) {
    try {
      action();
    } catch (const std::exception& e) {
      GameDebug::ErrorLog("Timer.Invoke Error :{0}", e.what());
    } catch (...) {
      GameDebug::ErrorLog("Timer.Invoke Error :{0}", "unknown failure");
    }
  }
  CheckCountLimit();
}

float Timer::TaskHandle::GetLeftTime() const {
  if (!node) return 0.0f;
  return node->task.actionTime - node->clock->currentTime;
}

void Timer::TaskHandle::Cancel() {
  if (!node) return;
  node->task.Cancel();
  node.reset();
}

void Timer::TaskHandle::SetCircleTime(float c) {
  if (node) node->task.SetCircleTime(c);
}

void Timer::TaskHandle::ResetTime(float delayTime) {
  if (!node || !node->owner) return;
  node->owner->ResetTime(*node, node->clock->currentTime + delayTime);
}

void Timer::TaskHandle::SetCountLimit(std::int32_t limit) {
  if (node) node->task.SetCountLimit(limit);
}

Timer::Timer(std::shared_ptr<GameTime> gameTime) : m_gameTime(std::move(gameTime)) {}

Timer::~Timer() { Clear(); }

Timer::TaskHandle Timer::AddDelayAction(float delayTime, float circleTime, Action action) {
  if (!action) return {};
  if (delayTime < 0.0f) GameDebug::ErrorLog("Timer: Add a action with nagetive delayTime");
  Task task(m_gameTime->currentTime + delayTime, std::move(action));
  task.SetCircleTime(circleTime);
  auto node = std::make_shared<Node>(std::move(task));
  node->clock = m_gameTime;
  node->self = node;
  Insert(*node);
  return TaskHandle(std::move(node));
}

void Timer::Update() {
  const float now = m_gameTime->currentTime;
  const std::uint32_t serial = ++m_updateSerial;
  while (Node* first = FirstRunnable()) {
    std::shared_ptr<Node> keep = first->self;
    Node& node = *keep;
    if (node.task.toDestroy) {
      Unlink(node);
      continue;
    }
    const std::uint32_t resets = node.timeResets;
    node.ranInUpdate = serial;
    node.task.Invoke();
    // The callback may have cleared the timer, cancelled the task or re-timed it.
    if (node.owner != this) continue;
    if (node.task.toDestroy) {
      Unlink(node);
    } else if (node.timeResets != resets) {
      continue;
    } else if (node.task.circleTime > 0.0f) {
      // Re-timed from this update, not from the old due time.
      ResetTime(node, now + node.task.circleTime);
    } else {
      Unlink(node);
    }
  }
}

Timer::Node* Timer::FirstRunnable() const {
  const float now = m_gameTime->currentTime;
  for (const Entry& entry : sortedList) {
    Node* n = entry.node;
    if (FloatUtil::LargerThan(n->task.actionTime, now, kPrecision)) return nullptr;
    if (n->ranInUpdate != m_updateSerial || n->task.toDestroy) return n;
  }
  return nullptr;
}

void Timer::ResetTime(Node& node, float time) {
  if (node.owner != this) return;
  std::shared_ptr<Node> keep = node.self;
  Unlink(node);
  node.task.actionTime = time;
  node.timeResets += 1;
  node.self = keep;
  Insert(node);
}

void Timer::Clear() {
  while (!sortedList.empty()) Unlink(*sortedList.begin()->node);
}

void Timer::Check() const {
  float previous = 0.0f;
  for (const Entry& entry : sortedList) {
    const Node* n = entry.node;
    if (FloatUtil::LessThan(n->task.actionTime, previous, kPrecision)) {
      GameDebug::ErrorLog("Check Faild");
      return;
    }
    previous = n->task.actionTime;
  }
}

bool Timer::DueOrder::operator()(const Entry& a, const Entry& b) const {
  if (FloatUtil::LessThan(a.actionTime, b.actionTime, kPrecision)) return true;
  if (FloatUtil::LessThan(b.actionTime, a.actionTime, kPrecision)) return false;
  return a.sequence < b.sequence;
}

void Timer::Insert(Node& node) {
  node.sequence = m_nextSequence++;
  node.owner = this;
  sortedList.insert(Entry{node.task.actionTime, node.sequence, &node});
}

void Timer::Unlink(Node& node) {
  if (node.owner != this) return;
  sortedList.erase(Entry{node.task.actionTime, node.sequence, &node});
  node.owner = nullptr;
  // Last, as this may free the node.
  std::shared_ptr<Node> drop = std::move(node.self);
}

}  // namespace GameLogic
