// Joins two entities' views with a line: the line's object gets a
// LineConnector through both views' position nodes, destroyed once fewer than
// two of them are left. Main thread only.
#pragma once

namespace platform::engine {
class GameObject;
struct Transform;
}
namespace GameLogic {
class GameEntity;
}

namespace view {

class RepresentControlUtil {
 public:
  // Nothing unless both entities' views have position nodes and the object
  // has a line renderer.
  static void ConnectObjects(platform::engine::GameObject* lineObject, GameLogic::GameEntity* entity1,
                             GameLogic::GameEntity* entity2);
  static void ConnectObjects(platform::engine::GameObject* lineObject, platform::engine::Transform* transform1,
                             platform::engine::Transform* transform2);
};

}  // namespace view
