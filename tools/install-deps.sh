#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those that are missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config git python3
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libminizip-dev nlohmann-json3-dev
  liblua5.4-dev libpugixml-dev libpcre2-dev libssl-dev libfmt-dev
  libprotobuf-dev protobuf-compiler libflatbuffers-dev flatbuffers-compiler flatbuffers-compiler-dev
  libpng-dev libastcenc-dev libboost-dev libfreetype-dev libsndfile1-dev
  libcurl4-openssl-dev curl fonts-dejavu-core
  libchipmunk-dev  # the physics step's comparison benchmark alone; the client does not link it
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "error: run as root to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
