#!/usr/bin/env bash
# The battle host's authored battles give the same battle logs, byte for byte,
# in two processes with 0.02 s frames and in one with 0.1 s frames, each
# battle's replay the same as the battle, and the logs' digests and random draw
# counts are the pinned ones, so that any build (-O0, -O2, sanitizers) that
# passes plays the same battles: battle_log_goldens.sh <client binary> <content folder>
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
)
declare -A golden_draws=([pve]=132 [camps]=137 [summon]=109)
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

# The log file the run printed for the battle ("<name>" or "<name> replay").
log_of() {  # log_of <run name> <battle>
  local path
  path=$(grep -F "[lua] authored $2 battle log " "$data/$1.txt" | sed 's/^.* battle log //' | tail -n 1)
  [[ -n "$path" && -f "$path" ]] || fail "run $1 printed no battle log for $2"
  echo "$path"
}

run first 0.02
run second 0.02
run coarse 0.1

for battle in "${battles[@]}"; do
  reference=$(log_of first "$battle")
  for other in "first:$battle replay" "second:$battle" "second:$battle replay" "coarse:$battle" "coarse:$battle replay"; do
    log=$(log_of "${other%%:*}" "${other#*:}")
    cmp -s "$reference" "$log" || fail "the $battle battle log of the first run and ${other#*:} of run ${other%%:*} differ"
  done
  digest=$(sha256sum "$reference" | cut -d' ' -f1)
  draws=$(grep -c "PushLogFormat GetRandom" "$reference" || true)
  [[ "$digest" == "${golden_digest[$battle]}" ]] ||
    fail "the $battle battle log's digest is $digest, not the pinned ${golden_digest[$battle]}"
  [[ "$draws" == "${golden_draws[$battle]}" ]] ||
    fail "the $battle battle drew $draws times, not the pinned ${golden_draws[$battle]}"
done
# The summon level's own effect is on the world entity from the first tick.
grep -qF "tick : 0  PushLogFormat.ActiveEffectItem 1 CreateAgentTrigger  GameWorld" "$(log_of first summon)" ||
  fail "the summon battle log shows no level effect at tick 0"
echo "battle log goldens: ${#battles[@]} battles and their replays match in 3 runs"
