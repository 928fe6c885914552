#!/usr/bin/env bash
# The floor check: the real tree passes, and each row below, planted alone in
# an empty tree, passes or fails as it says, naming the file and line it failed on.
set -euo pipefail
check="$1/tools/check-floors.py"
root="$1"
python3 "$check" "$root" || { echo "FAIL: the tree itself breaks the floors"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
# file under src/ | the include it holds | expected exit code
while IFS='|' read -r file include expected; do
  tree="$tmp/case"
  rm -rf "$tree"
  mkdir -p "$tree/src/$(dirname "$file")"
  printf '#pragma once\n\n#include <vector>\n#include "%s"\n' "$include" > "$tree/src/$file"
  set +e
  out=$(python3 "$check" "$tree" 2>&1)
  code=$?
  set -e
  if [ "$code" != "$expected" ]; then
    echo "FAIL: src/$file including $include gave $code, expected $expected: $out"
    failures=$((failures + 1))
  elif [ "$expected" = 1 ] && ! grep -q "^src/$file:4: " <<<"$out"; then
    echo "FAIL: src/$file including $include is not listed as file:line: $out"
    failures=$((failures + 1))
  fi
done <<'ROWS'
battle/world/Planted.h|battle/agents/AgentEntity.h|1
battle/world/Planted.cpp|battle/level/GameLevel.h|1
battle/world/Planted.h|battle/context/InvokeContext.h|1
battle/world/Planted.h|battle/world/GameEntity.h|0
battle/context/Planted.h|battle/world/GameEntity.h|0
battle/context/Planted.h|battle/actions/Selectors.h|1
battle/agents/Planted.cpp|battle/effects/Buff.h|0
battle/agents/Planted.cpp|battle/context/InvokeContext.h|0
battle/effects/Planted.cpp|battle/level/GameLevel.h|1
battle/actions/Planted.h|battle/level/NpcConfigAsset.h|1
battle/level/Planted.cpp|battle/agents/AgentEntity.h|0
battle/level/Planted.cpp|presentation/config/RepresentConfig.h|0
battle/level/Planted.cpp|presentation/view/RepresentWorldImpl.h|1
config/Planted.h|battle/world/GameEntity.h|1
framework/Planted.h|battle/world/GameWorld.h|1
physics/Planted.h|battle/world/PhysicalWorld.h|1
fixedmath/Planted.h|battle/world/GameTime.h|1
platform/engine/Planted.h|framework/Log.h|1
platform/lua/Planted.h|platform/engine/Engine.h|0
app/Planted.cpp|battle/level/GameLevel.h|0
ROWS
[ "$failures" = 0 ] || exit 1
echo "check-floors: all cases hold"
