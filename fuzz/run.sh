#!/usr/bin/env bash
# Builds the fuzz targets and runs each for SECONDS (default 30), seeded with
# the committed corpus (fuzz/corpus/html or fuzz/corpus/json); new inputs go
# to build-fuzz/corpus/, not into the repo.
# Usage: fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
shopt -s nullglob
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCRAPER_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
status=0
for t in "${targets[@]}"; do
  work=build-fuzz/corpus/$t
  mkdir -p "$work"
  case $t in
    json_*) seeds=(fuzz/corpus/json) ;;
    *) seeds=(fuzz/corpus/html) ;;
  esac
  # The JSON test suite seeds the JSON target too.
  [[ $t == json_* ]] && seeds+=(tests/data/jsontestsuite/test_parsing)
  echo "== $t for ${seconds}s"
  if ! build-fuzz/fuzz/$t -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
      -artifact_prefix=build-fuzz/"$t"- -print_final_stats=1 "$work" "${seeds[@]}" 2>build-fuzz/"$t".log; then
    echo "$t FAILED; see build-fuzz/$t.log"; tail -40 build-fuzz/"$t".log; status=1
  else
    grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb)' build-fuzz/"$t".log || true
  fi
done
exit $status
