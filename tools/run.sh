#!/usr/bin/env bash
# Installs what is missing, builds, and runs the client over the bundled content.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build.sh" build
exec "$root/build/src/client" --content "$root/content" --data "$root/build/userdata" "$@"
