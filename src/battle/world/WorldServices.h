// The services of one battle world, which its logic reaches through the world
// it holds: the presentation (null when headless), the battle log (null when
// none is written) and the global configuration (null before start-up loaded
// it). The world does not own them: whoever hands them to a world keeps them
// alive while the world uses them. Main thread only.
#pragma once

namespace GameLogic {

class ConfigManager;
class LocalBattleLog;
class RepresentWorld;

struct WorldServices {
  RepresentWorld* view = nullptr;
  LocalBattleLog* battleLog = nullptr;
  const ConfigManager* configs = nullptr;

  // The presentation, battle log and configuration registered now.
  static WorldServices Registered();
};

}  // namespace GameLogic
