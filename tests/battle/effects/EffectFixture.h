// Agents in a started world with a recording effect item: it notes its hooks,
// and may fail, end itself or remove its own effect while it activates.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "battle/actions/ActionFixture.h"
#include "battle/effects/BuffManager.h"
#include "battle/effects/EffectManager.h"

namespace GameLogic::test {

// An instance reads its settings from the shared item when a hook runs, not when the effect is
// built. A test may therefore set the flags or onActive after passing the item to Effect(), as
// long as it does so before the activation.
struct RecordingItem : IEntityEffectItem {
  std::string name;
  bool failActive = false;
  bool failDisable = false;
  std::function<void(EffectItemIns&)> onActive;
  struct Ins : EffectItemIns {
    void OnActive() override {
      const auto& item = static_cast<const RecordingItem&>(*effectConfig);
      // The note is written before the throw, so a hook that fails still leaves its name in
      // Seen().
      Seen().push_back("on " + item.name);
      if (item.failActive) throw std::runtime_error("broken " + item.name);
      // Runs last, after the note, so whatever onActive causes, such as the item's own "off"
      // entry, is recorded behind "on".
      if (item.onActive) item.onActive(*this);
    }
    void OnDisable() override {
      const auto& item = static_cast<const RecordingItem&>(*effectConfig);
      Seen().push_back("off " + item.name);
      if (item.failDisable) throw std::runtime_error("broken off " + item.name);
    }
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<Ins>(); }
};

class EffectFixture : public ActionFixture {
 protected:
  EffectFixture() {
    // The function-local static makes the registration run once per process, although a fixture is
    // constructed for each test.
    static const bool registered = [] {
      fw::ClassRegistry::Register<RecordingItem, IEntityEffectItem>("EffectTest.RecordingItem");
      return true;
    }();
    (void)registered;
  }
  static std::shared_ptr<RecordingItem> Item(std::string name) {
    auto item = std::make_shared<RecordingItem>();
    item->name = std::move(name);
    return item;
  }
  static ActionSetConfig Set(std::shared_ptr<IRunableAction> action) {
    ActionSetConfig set;
    set.actionList.push_back(std::move(action));
    return set;
  }
  static std::shared_ptr<EntityEffectConfig> Effect(std::initializer_list<std::shared_ptr<IEntityEffectItem>> items) {
    auto config = std::make_shared<EntityEffectConfig>();
    // Items go in by list order, which is what lets tests index effects and effectsIns() by
    // position.
    for (const auto& item : items) config->AddEntityEffectItem(item);
    return config;
  }
  // The callable is kept in the action and runs later, so locals it captures by reference must
  // outlive the last run, finish actions included.
  static std::shared_ptr<CallAction> Do(std::function<void(InvokeContext&)> run) {
    auto call = std::make_shared<CallAction>();
    call->run = std::move(run);
    return call;
  }
};

}  // namespace GameLogic::test
