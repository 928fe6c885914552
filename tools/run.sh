#!/usr/bin/env bash
# Installs what is missing, builds, and runs the client over the bundled content:
# with no arguments, the client boot and then the headless battle host; with
# arguments, one run with those options (see --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build.sh" build
client=("$root/build/src/client" --content "$root/content" --data "$root/build/userdata")
if [[ $# -gt 0 ]]; then
  exec "${client[@]}" "$@"
fi
"${client[@]}"
exec "${client[@]}" --scene Preload4Server
