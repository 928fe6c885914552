#!/usr/bin/env bash
# Installs what is missing, builds, and runs the client over the bundled content:
# with no arguments, the client boot, the presented battles of the game-client
# entry, the headless battle host and the content update (--scene UpdateEntry,
# from a fresh data folder); with arguments, one run with those options (see
# --help). The sample content server serves tools/sample-site/ on a free
# loopback port for the runs; the
# client finds its origin in CLIENT_SAMPLE_SERVER.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build.sh" build

server_out=$(mktemp)
"$root/build/tests/content-server" --root "$root/tools/sample-site" >"$server_out" 2>&1 &
server_pid=$!
stop_server() {
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  rm -f "$server_out"
}
trap stop_server EXIT
origin=""
for _ in $(seq 200); do
  line=$(head -n 1 "$server_out")
  if [[ $line == origin\ * ]]; then origin=${line#origin }; break; fi
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.05
done
if [[ -z $origin ]]; then
  echo "run.sh: the sample content server did not start:" >&2
  cat "$server_out" >&2
  exit 1
fi
export CLIENT_SAMPLE_SERVER=$origin
echo "sample content server at $CLIENT_SAMPLE_SERVER"

client=("$root/build/src/client" --content "$root/content" --data "$root/build/userdata")
if [[ $# -gt 0 ]]; then
  "${client[@]}" "$@"
  exit
fi
"${client[@]}"
"${client[@]}" --scene GameClient
"${client[@]}" --scene Preload4Server
# The content update over the sample server, from a fresh data folder.
update_data=$(mktemp -d)
"$root/build/src/client" --content "$root/content" --data "$update_data" --scene UpdateEntry \
  --update-config-url "$CLIENT_SAMPLE_SERVER/update/{Application.platform}"
rm -rf "$update_data"
