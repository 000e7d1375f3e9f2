#!/usr/bin/env bash
# Builds the library and runs the test suite: the plain build, then the sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer), then the fuzz targets for a bounded time.
#   scripts/test.sh            all of it
#   scripts/test.sh plain|asan|fuzz   one configuration
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

JOBS=$(nproc)
FUZZ_SECONDS=${FUZZ_SECONDS:-20}
what=${1:-all}

configure_and_test() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
  (cd "$dir" && ctest --output-on-failure -j "$JOBS" --timeout 600)
}

run_fuzz() {
  local dir=build-fuzz
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DHMISIM_FUZZ=ON -DHMISIM_BENCH=OFF \
    -DHMISIM_SANITIZE=address,undefined >/dev/null
  cmake --build "$dir" -j "$JOBS"
  shopt -s nullglob
  for bin in "$dir"/tests/fuzz_*; do
    [ -x "$bin" ] || continue
    local name corpus
    name=$(basename "$bin")
    corpus=$(mktemp -d)
    [ -d "tests/fuzz/corpus/${name#fuzz_}" ] && cp -r "tests/fuzz/corpus/${name#fuzz_}/." "$corpus/"
    echo "== $name for ${FUZZ_SECONDS}s"
    "$bin" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=4096 -print_final_stats=0 "$corpus" 2>&1 | tail -3
    rm -rf "$corpus"
  done
}

case "$what" in
  plain) configure_and_test build -DCMAKE_BUILD_TYPE=RelWithDebInfo ;;
  asan)  configure_and_test build-asan -DCMAKE_BUILD_TYPE=Debug -DHMISIM_SANITIZE=address,undefined \
           -DHMISIM_BENCH=OFF ;;
  fuzz)  run_fuzz ;;
  all)
    "$0" fuzz
    "$0" asan
    "$0" plain
    ;;
  *) echo "usage: $0 [plain|asan|fuzz|all]" >&2; exit 2 ;;
esac
