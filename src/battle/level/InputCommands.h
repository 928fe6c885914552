// The player's input commands: releasing an ability (with or without the
// caller's target and aim), finishing a charged behaviour, adding a camp's gold
// and using a camp ability. Plain values: each names its agent or camp by id and
// looks it up in the world when it runs, so a command outlives what it names.
// Their field tables give the record's JSON form, written by concatenation with
// floats in their shortest round-trip text. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "battle/actions/ActionContextData.h"
#include "battle/agents/ReleasableAbilityType.h"
#include "battle/level/InputCmdProcessor.h"
#include "battle/level/InputJson.h"

namespace GameLogic {

// Gives a command its id and its record form, written and read, from its
// field table.
template <class Self, InputCommandId kId>
class InputCommand : public IInputCommand {
 public:
  std::int32_t GetId() override { return static_cast<std::int32_t>(kId); }
  bool HasFiniteFields() const override {
    input_json::FiniteCheck check;
    Self::JsonFields(static_cast<const Self&>(*this), check);
    return check.finite;
  }
  void ReadFields(const input_json::Document& doc, const input_json::Node& object, const fw::JsonPath& path) override {
    input_json::ReadValue(doc, object, static_cast<Self&>(*this), path);
  }

 protected:
  void AppendFieldsJson(std::string& out) const override {
    input_json::FieldsAfterId writer{{out, false}};
    Self::JsonFields(static_cast<const Self&>(*this), writer);
  }
};

class ReleaseAbilityCmd : public InputCommand<ReleaseAbilityCmd, InputCommandId::ReleaseAbility> {
 public:
  void Run(GameWorld& world) override;

  std::uint32_t entity = 0;
  ReleasableAbilityType type = ReleasableAbilityType::None;
  std::int32_t index = 0;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    IInputCommand::JsonFields(self, v);
    v("entity", self.entity);
    v("type", self.type);
    v("index", self.index);
  }
};

class AddGoldyCmd : public InputCommand<AddGoldyCmd, InputCommandId::AddGold> {
 public:
  void Run(GameWorld& world) override;

  std::int32_t campId = 0;
  std::int32_t value = 0;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    IInputCommand::JsonFields(self, v);
    v("campId", self.campId);
    v("value", self.value);
  }
};

class FinishCurrentBehaviorCmd : public InputCommand<FinishCurrentBehaviorCmd, InputCommandId::FinishCurrentBehavior> {
 public:
  void Run(GameWorld& world) override;

  std::uint32_t entity = 0;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    IInputCommand::JsonFields(self, v);
    v("entity", self.entity);
  }
};

class ReleaseAbilityWithArgCmd : public InputCommand<ReleaseAbilityWithArgCmd, InputCommandId::ReleaseAbilityWithArg> {
 public:
  void Run(GameWorld& world) override;

  std::uint32_t entity = 0;
  ReleasableAbilityType type = ReleasableAbilityType::None;
  std::int32_t index = 0;
  ReleaseAbilityArg arg;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    IInputCommand::JsonFields(self, v);
    v("entity", self.entity);
    v("type", self.type);
    v("index", self.index);
    v("arg", self.arg);
  }
};

// Runs the camp's ability `index` with the arg's target as current target.
// Camp abilities are not issued as commands (InputCommanInterface issues none)
// and a record cannot name one, so this command never replays.
class ReleasePlayerAbilityCmd : public InputCommand<ReleasePlayerAbilityCmd, InputCommandId::ReleasePlayerAbility> {
 public:
  void Run(GameWorld& world) override;

  std::int32_t campId = 0;
  std::int32_t index = 0;
  ReleaseAbilityArg arg;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    IInputCommand::JsonFields(self, v);
    v("campId", self.campId);
    v("index", self.index);
    v("arg", self.arg);
  }
};

// Registers the command classes ("GameLogic.ReleaseAbilityCmd", ...) once;
// later calls do nothing.
void RegisterInputCommandClasses();

}  // namespace GameLogic
