#!/usr/bin/env bash
# Builds the library and runs the test suite: the plain build, then the sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer), the ThreadSanitizer build of the threaded suites, then
# the fuzz targets for a bounded time.
#   scripts/test.sh            all of it
#   scripts/test.sh plain|asan|tsan|fuzz   one configuration
set -euo pipefail
# The script's own absolute path: it calls itself again after changing folder.
SELF="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
cd "$(dirname "$SELF")/.."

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

# ThreadSanitizer: the suites whose threads meet (the exported interface with its refresh thread, the
# operating-system layer, the media-player service with its task, the serial link, the command table with
# its sleep screen and compile check).
TSAN_TESTS=(test_dll test_lifecycle test_os test_player test_uart test_api)
run_tsan() {
  local dir=build-tsan
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHMISIM_SANITIZE=thread -DHMISIM_BENCH=OFF >/dev/null
  cmake --build "$dir" -j "$JOBS" --target "${TSAN_TESTS[@]}"
  local t bin
  for t in "${TSAN_TESTS[@]}"; do
    bin=$(find "$dir/tests" -name "$t" -type f -perm -u+x | head -1)
    echo "== $t under ThreadSanitizer"
    (cd "$(dirname "$bin")" && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "./$t" --gtest_brief=1)
  done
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
    mkdir -p "$dir/artifacts"
    "$bin" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=4096 -print_final_stats=0 \
      -artifact_prefix="$dir/artifacts/$name-" "$corpus" 2>&1 | tail -3
    rm -rf "$corpus"
  done
}

case "$what" in
  plain) configure_and_test build -DCMAKE_BUILD_TYPE=RelWithDebInfo ;;
  asan)  configure_and_test build-asan -DCMAKE_BUILD_TYPE=Debug -DHMISIM_SANITIZE=address,undefined \
           -DHMISIM_BENCH=OFF ;;
  tsan)  run_tsan ;;
  fuzz)  run_fuzz ;;
  all)
    bash "$SELF" fuzz
    bash "$SELF" asan
    bash "$SELF" tsan
    bash "$SELF" plain
    ;;
  *) echo "usage: $SELF [plain|asan|tsan|fuzz|all]" >&2; exit 2 ;;
esac
