#!/usr/bin/env bash
# The battle host's authored battles give the same battle logs, byte for byte,
# in two processes with 0.02 s frames and in one with 0.1 s frames, each
# battle's replay the same as the battle, and the logs' digests and random draw
# counts are the pinned ones, so that any build (-O0, -O2, sanitizers) that
# passes plays the same battles. The game client's presented PVE battle writes
# the host's log, and two presented runs the same scene dumps:
# battle_log_goldens.sh <client binary> <content folder>
set -euo pipefail
client=$1
content=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# The pinned battle of each authored battle: log digest (SHA-256) and draws.
declare -A golden_digest=(
  [pve]=be82ffadbfa19aa50d968c95eb249a3135105f7c77400a06be91aac3c7b76b37
  [camps]=53ed96de544d08fa451542aaf41de6db72cdcaab4cc624bf85100c6cca40b5eb
  [summon]=61d897ec5f1c51014493b5c24283d21f8d16f47a55027cc0f72814681468763f
  [scripted]=724e9844ce03185eaaf9aed63d4774b365590019704d8e5777d3a2a115506454
)
declare -A golden_draws=([pve]=132 [camps]=137 [summon]=109 [scripted]=0)
battles=(pve camps summon)

fail() {
  echo "$1"
  exit 1
}

# Runs the host with the frame time into $data/<run>; prints nothing.
run() {  # run <run name> <frame time>
  if ! "$client" --scene Preload4Server --content "$content" --data "$data/$1" --frame-time "$2" \
      >"$data/$1.txt" 2>&1; then
    cat "$data/$1.txt"
    fail "the battle host failed with $2 s frames"
  fi
}

# The log file the run printed for the battle ("authored <name>",
# "authored <name> replay" or "scripted").
log_of() {  # log_of <run name> <battle>
  local path
  path=$(grep -F "[lua] $2 battle log " "$data/$1.txt" | sed 's/^.* battle log //' | tail -n 1)
  [[ -n "$path" && -f "$path" ]] || fail "run $1 printed no battle log for $2"
  echo "$path"
}

# The log's digest and draws against the pinned ones.
check_pinned() {  # check_pinned <battle> <log>
  local digest draws
  digest=$(sha256sum "$2" | cut -d' ' -f1)
  draws=$(grep -c "PushLogFormat GetRandom" "$2" || true)
  [[ "$digest" == "${golden_digest[$1]}" ]] ||
    fail "the $1 battle log's digest is $digest, not the pinned ${golden_digest[$1]}"
  [[ "$draws" == "${golden_draws[$1]}" ]] ||
    fail "the $1 battle drew $draws times, not the pinned ${golden_draws[$1]}"
}

run first 0.02
run second 0.02
run coarse 0.1

# The game client's presented battles into $data/<run>; prints nothing.
run_client() {  # run_client <run name>
  if ! "$client" --scene GameClient --content "$content" --data "$data/$1" --frame-time 0.02 \
      >"$data/$1.txt" 2>&1; then
    cat "$data/$1.txt"
    fail "the game client failed"
  fi
}
run_client shown
run_client shown_again

for battle in "${battles[@]}"; do
  reference=$(log_of first "authored $battle")
  for other in "first:$battle replay" "second:$battle" "second:$battle replay" "coarse:$battle" "coarse:$battle replay"; do
    log=$(log_of "${other%%:*}" "authored ${other#*:}")
    cmp -s "$reference" "$log" || fail "the $battle battle log of the first run and ${other#*:} of run ${other%%:*} differ"
  done
  check_pinned "$battle" "$reference"
done
# The summon level's own effect is on the world entity from the first tick.
grep -qF "tick : 0  PushLogFormat.ActiveEffectItem 1 CreateAgentTrigger  GameWorld" "$(log_of first "authored summon")" ||
  fail "the summon battle log shows no level effect at tick 0"

# The scripted battle, played after them: it has no replay.
reference=$(log_of first scripted)
for other in second coarse; do
  cmp -s "$reference" "$(log_of "$other" scripted)" || fail "the scripted battle log of the first run and run $other differ"
done
check_pinned scripted "$reference"

# The presented PVE battle is the host's, byte for byte; its headless replay too.
shown=$(log_of shown "authored pve")
cmp -s "$(log_of first "authored pve")" "$shown" || fail "the presented pve battle log differs from the host's"
check_pinned pve "$shown"
for run_name in shown shown_again; do
  grep -qF "[lua] authored pve replay: same result true, same battle log true" "$data/$run_name.txt" ||
    fail "run $run_name: the headless replay of the presented pve battle differs"
done
# Two presented runs write the same scene dumps.
dumps=$(grep -F "scene dump at tick" "$data/shown.txt" | sed 's/^.* true //')
[[ -n "$dumps" ]] || fail "the game client wrote no scene dump"
for dump in $dumps; do
  again=${dump/\/shown\//\/shown_again\/}
  [[ -f "$dump" && -f "$again" ]] || fail "scene dump $dump is missing in a run"
  cmp -s "$dump" "$again" || fail "the scene dumps $dump and $again differ"
done
# Two presented runs write the same audio journal, with sound in it.
journal=$(grep -F "presented pve sound journal true " "$data/shown.txt" | sed 's/^.* true //')
[[ -n "$journal" && -f "$journal" ]] || fail "the game client wrote no audio journal"
grep -qF "  post " "$journal" || fail "the audio journal $journal holds no post"
cmp -s "$journal" "${journal/\/shown\//\/shown_again\/}" || fail "the audio journals of the two presented runs differ"
echo "battle log goldens: ${#battles[@]} battles and their replays, and the scripted battle, match in 3 runs; the presented pve battle, its dumps and its audio journal match"
