#!/usr/bin/env bash
# Runs the client binary in both entry scenes over the sample content and checks
# what it prints: client_e2e.sh <client binary> <content folder>
set -euo pipefail
client=$1
content=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

expect() {  # expect <output file> <text>
  if ! grep -qF -- "$2" "$1"; then
    echo "missing from the output: $2"
    cat "$1"
    exit 1
  fi
}

"$client" --help >"$data/help.txt"
for option in --scene --content --data --realtime --frames; do expect "$data/help.txt" "$option"; done

"$client" --content "$content" --data "$data/client" >"$data/client.txt" 2>&1
expect "$data/client.txt" "[lua] GameMain.Start"
expect "$data/client.txt" "InitIsOver....done"
expect "$data/client.txt" "[lua] ran 60 frames"
expect "$data/client.txt" "client: the scripts quit after"

"$client" --scene Preload4Server --content "$content" --data "$data/server" >"$data/server.txt" 2>&1
expect "$data/server.txt" "BattleServer Preload InitGame Finish"
expect "$data/server.txt" "[lua] BattleServer.Main started"
expect "$data/server.txt" "BattleStart= seed=7"
expect "$data/server.txt" "BattleOver= True seed=7 ticks=90"
expect "$data/server.txt" "BattleOver= True seed=11 ticks=90"
expect "$data/server.txt" "client: the scripts quit after"

# The same battles in a second process come out the same, draw for draw.
"$client" --scene Preload4Server --content "$content" --data "$data/server2" >"$data/server2.txt" 2>&1
results() { grep -E "BattleStart=|BattleOver=|\[lua\] battle over" "$1" | sed 's/^.*>//'; }
if ! diff <(results "$data/server.txt") <(results "$data/server2.txt"); then
  echo "two runs of the same battles differ"; exit 1
fi
[[ -n "$(results "$data/server.txt")" ]] || { echo "no battle results to compare"; exit 1; }

# A frame limit before the boot ends, and content without scripts, fail clearly.
if "$client" --content "$content" --data "$data/short" --frames 2 >"$data/short.txt" 2>&1; then
  echo "a boot cut short must not succeed"; exit 1
fi
expect "$data/short.txt" "client: the boot did not finish within 2 frames"
mkdir -p "$data/empty"
echo '{"assets": []}' >"$data/empty/catalog.json"
if "$client" --content "$data/empty" --data "$data/none" >"$data/empty.txt" 2>&1; then
  echo "a boot without scripts must not succeed"; exit 1
fi
expect "$data/empty.txt" "client: the boot failed: the scripts could not be loaded"
echo "client end to end: both modes passed"
