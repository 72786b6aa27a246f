#!/usr/bin/env bash
# Installs the Debian packages that building, testing, fuzzing and
# benchmarking need, when any of them is missing (curl and time serve
# bench/whole_run.py). Runs as root or through sudo.
set -euo pipefail

packages=(
  cmake g++ make pkg-config python3 openssl ca-certificates
  libcurl4-openssl-dev libssl-dev
  libgtest-dev libbenchmark-dev
  libxml2-dev rapidjson-dev
  clang libclang-rt-14-dev
  curl time
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
