// The battle scene as the world sees it: the active one, whose scene effects the
// world starts when it starts. The scene with its bounds, born points and effects
// derives from this. Whoever loads a scene makes it active and clears it again
// before the scene goes.
#pragma once

namespace GameLogic {

class GameScene {
 public:
  virtual ~GameScene() = default;

  static GameScene* activedScene;

  virtual void StartSceneEffect() = 0;
};

}  // namespace GameLogic
