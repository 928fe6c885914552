// The base of the tests' fake views: the calls every view must answer, left
// empty, and one list of lines that a recording view notes the battle's calls
// in. A fake overrides only the calls its test looks at.
#pragma once

#include <string>
#include <vector>

#include "battle/world/RepresentWorld.h"

namespace GameLogic::test {

struct RecordingWorld : RepresentWorld {
  void Init(const CreateWorldArg&) override {}
  void PauseWorld(bool) override {}
  void DestroyWorld() override {}
  std::vector<std::string> calls;
};

}  // namespace GameLogic::test
