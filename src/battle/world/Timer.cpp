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
  for (Node* n = m_head; n; n = n->next) {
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
  while (m_head) Unlink(*m_head);
  m_recentAddTaskNode.reset();
}

void Timer::Check() const {
  float previous = 0.0f;
  for (Node* n = m_head; n; n = n->next) {
    if (FloatUtil::LessThan(n->task.actionTime, previous, kPrecision)) {
      GameDebug::ErrorLog("Check Faild");
      return;
    }
    previous = n->task.actionTime;
  }
}

void Timer::Insert(Node& node) {
  const float t = node.task.actionTime;
  if (!m_head || FloatUtil::LessThan(t, m_head->task.actionTime, kPrecision)) {
    LinkFirst(node);
    return;
  }
  if (FloatUtil::LargerOrEqual(t, m_tail->task.actionTime, kPrecision)) {
    LinkLast(node);
    return;
  }
  // The middle: search from the last middle insertion, as runs of nearby due
  // times are usually added one after another. The head is <= t < the tail, so
  // both walks end on a node.
  Node* start = m_recentAddTaskNode && m_recentAddTaskNode->owner == this ? m_recentAddTaskNode.get() : m_head;
  if (FloatUtil::LessThan(t, start->task.actionTime, kPrecision)) {
    Node* n = start->prev;
    while (FloatUtil::LargerThan(n->task.actionTime, t, kPrecision)) n = n->prev;
    LinkAfter(*n, node);
  } else {
    Node* n = start->next;
    while (!FloatUtil::LargerThan(n->task.actionTime, t, kPrecision)) n = n->next;
    LinkAfter(*n->prev, node);
  }
  m_recentAddTaskNode = node.self;
}

void Timer::LinkFirst(Node& node) {
  node.prev = nullptr;
  node.next = m_head;
  if (m_head) m_head->prev = &node; else m_tail = &node;
  m_head = &node;
  node.owner = this;
  ++m_count;
}

void Timer::LinkLast(Node& node) {
  node.next = nullptr;
  node.prev = m_tail;
  if (m_tail) m_tail->next = &node; else m_head = &node;
  m_tail = &node;
  node.owner = this;
  ++m_count;
}

void Timer::LinkAfter(Node& at, Node& node) {
  node.prev = &at;
  node.next = at.next;
  if (at.next) at.next->prev = &node; else m_tail = &node;
  at.next = &node;
  node.owner = this;
  ++m_count;
}

void Timer::Unlink(Node& node) {
  if (node.owner != this) return;
  if (node.prev) node.prev->next = node.next; else m_head = node.next;
  if (node.next) node.next->prev = node.prev; else m_tail = node.prev;
  node.prev = node.next = nullptr;
  node.owner = nullptr;
  --m_count;
  if (m_recentAddTaskNode.get() == &node) m_recentAddTaskNode.reset();
  // Last, as this may free the node.
  std::shared_ptr<Node> drop = std::move(node.self);
}

}  // namespace GameLogic
