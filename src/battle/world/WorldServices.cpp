/*
 * Copies the pointers the three Instance() calls return now; an instance registered later does not
 * change the copy.
 */
#include "battle/world/WorldServices.h"

#include "battle/world/ConfigManager.h"
#include "battle/world/LocalBattleLog.h"
#include "battle/world/RepresentWorld.h"

namespace GameLogic {

WorldServices WorldServices::Registered() {
  return {RepresentWorld::Instance(), LocalBattleLog::Instance(), ConfigManager::Instance()};
}

}  // namespace GameLogic
