#!/usr/bin/env bash
# The samples end on a content failure, saying so, with exit code 1, rather
# than waiting for ever: sample_failures.sh <client binary> <content folder>
set -euo pipefail
client=$1
content=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fails() {  # fails <name> <expected text> <client arguments...>
  local name=$1 text=$2
  shift 2
  local rc=0
  timeout 300 "$client" "$@" --data "$work/$name-data" >"$work/$name.txt" 2>&1 || rc=$?
  if [ "$rc" -ne 1 ]; then
    echo "$name: exit code $rc, not 1"
    cat "$work/$name.txt"
    exit 1
  fi
  if ! grep -qF -- "$text" "$work/$name.txt"; then
    echo "$name: missing from the output: $text"
    cat "$work/$name.txt"
    exit 1
  fi
}

# The authored PVE level is an ability: the authored battles fail.
cp -r "$content" "$work/wrong-kind"
cp "$content/Assets/Config/Battle/Ability/CampStrike.json" "$work/wrong-kind/Assets/Config/Battle/Level/AuthoredPveLevel.json"
fails wrong-kind "[lua] authored battles failed: " --scene Preload4Server --content "$work/wrong-kind"
grep -qF "client: the scripts quit after" "$work/wrong-kind.txt"

# The preview's scene file is no scene: the preview fails.
cp -r "$content" "$work/bad-scene"
echo "not a scene" >"$work/bad-scene/Assets/ResourcesAb/Scenes/PreviewStage.scene"
fails bad-scene "[lua] preview failed: the scene PreviewStage did not load" --scene PreviewGame --content "$work/bad-scene"
echo "the samples failed as they should"
