/*
 * Calls registered objects once per engine update from a component that is created on first use.
 * The walks go by index and read the size again on each pass, so a runnable appended during a call
 * is still reached in that walk.
 */
#include "framework/tasks/RunnableManager.h"

#include <algorithm>
#include <exception>

#include "framework/VT_Exceptions.h"

namespace fw {

RunnableManager* RunnableManager::instance() {
  // A component that the engine has destroyed is given up and replaced below.
  if (s_instance && !s_instance->IsDestroyed()) return s_instance;
  s_instance = nullptr;
  auto* object = platform::engine::GameObject::Create("RunnableManager");
  if (!object) return nullptr;
  s_instance = object->AddComponent<RunnableManager>();
  platform::engine::Object::KeepOnLoad(object);
  return s_instance;
}

RunnableManager::~RunnableManager() {
  // Another component of this class leaves the pointer to the registered one alone.
  if (s_instance == this) s_instance = nullptr;
}

void RunnableManager::UnInit() {
  for (size_t i = 0; i < m_runnableList.size(); ++i) m_runnableList[i]->UnInit();
  m_runnableList.clear();
}

void RunnableManager::AddRunnable(IRunnable* r) {
  if (!r || std::find(m_runnableList.begin(), m_runnableList.end(), r) != m_runnableList.end()) return;
  m_runnableList.push_back(r);
}

void RunnableManager::RemoveRunnable(IRunnable* r) {
  auto it = std::find(m_runnableList.begin(), m_runnableList.end(), r);
  if (it != m_runnableList.end()) m_runnableList.erase(it);
}

void RunnableManager::Update() {
  for (size_t i = 0; i < m_runnableList.size(); ++i) {
    try {
      m_runnableList[i]->Run();
    } catch (const std::exception& e) {
      VT_Exceptions::Process(e);
    }
  }
}

}  // namespace fw
