// The authored configuration of a battle scene: the size of its rectangle on
// the logic plane, its camera values and the rule of each of its four sides.
// A side left out of the asset is a default side (an air wall). Plain data.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/GameConfigAsset.h"
#include "framework/data/JsonPath.h"
#include "platform/engine/EngineMath.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

enum class SceneDirection : std::int32_t { None = 0, Left = 1, Right = 2, Up = 3, Down = 4 };

enum class SceneBoundaryType : std::int32_t { AirWall = 0, Cliff = 1 };

class RunableActionList;

// An action list of a side, read and written in the list's own form. The list
// lives on the context floor, above this one, so it is held by pointer (always
// set, copied by value); its members are defined beside the list
// (context/RunableAction.cpp).
class SceneBoundaryActions {
 public:
  SceneBoundaryActions();
  SceneBoundaryActions(const SceneBoundaryActions& other);
  SceneBoundaryActions& operator=(const SceneBoundaryActions& other);
  ~SceneBoundaryActions();

  RunableActionList& list() { return *m_list; }
  const RunableActionList& list() const { return *m_list; }

  nlohmann::json WriteJson() const;
  void ReadJson(const nlohmann::json& in, const fw::JsonPath& path);

 private:
  std::unique_ptr<RunableActionList> m_list;
};

// The rule of one side of the scene rectangle.
struct SceneBoundary {
  SceneBoundaryType boundaryType = SceneBoundaryType::AirWall;
  // Runs with the agent as target when it touches the side.
  SceneBoundaryActions hitBoundaryAction;
  // Runs with the agent as target when its centre is past the side.
  SceneBoundaryActions overBoundaryAction;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("boundaryType", self.boundaryType);
    v("hitBoundaryAction", self.hitBoundaryAction);
    v("overBoundaryAction", self.overBoundaryAction);
  }
};

class SceneConfigAsset : public GameConfigAsset, public platform::lua::ScriptObject {
 public:
  std::string sceneAsset;
  // Full width (x) and height (y) of the scene rectangle.
  platform::engine::Vector2 size;
  platform::engine::Vector2 cameraPosition;
  float cameraSize = 0.0f;
  float cameraSizeInFight = 0.0f;
  // The object template of the scene's environment; empty when it has none.
  std::string environmentTemplate;
  SceneBoundary leftSceneBoundary;
  SceneBoundary rightSceneBoundary;
  SceneBoundary topSceneBoundary;
  SceneBoundary downSceneBoundary;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("sceneAsset", self.sceneAsset);
    v("size", self.size);
    v("cameraPosition", self.cameraPosition);
    v("cameraSize", self.cameraSize);
    v("cameraSizeInFight", self.cameraSizeInFight);
    v("environmentTemplate", self.environmentTemplate);
    v("leftSceneBoundary", self.leftSceneBoundary);
    v("rightSceneBoundary", self.rightSceneBoundary);
    v("topSceneBoundary", self.topSceneBoundary);
    v("downSceneBoundary", self.downSceneBoundary);
  }
};

// Authored born points of a scene; no battle step reads them.
struct CharacterBornPointConfig {
  std::vector<platform::engine::Vector2> frontPositions;
  std::vector<platform::engine::Vector2> middlePositions;
  std::vector<platform::engine::Vector2> backPositions;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("frontPositions", self.frontPositions);
    v("middlePositions", self.middlePositions);
    v("backPositions", self.backPositions);
  }
};

}  // namespace GameLogic
