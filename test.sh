#!/bin/sh
# Installs what Glimra needs, builds it with its tests and runs every test.
# SANITIZE=1 ./test.sh builds with AddressSanitizer and UBSan in build-sanitize/.
set -eu
cd "$(dirname "$0")"
scripts/install-deps
if [ "${SANITIZE:-0}" = "1" ]; then
  BUILD_DIR="${BUILD_DIR:-build-sanitize}"
  EXTRA="-DGLIMRA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"
  # Leaks are checked at every test's exit; the suppressions name only system
  # libraries that keep memory for the life of the process.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(pwd)/tests/sanitizer/leak_suppressions.txt:print_suppressions=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
else
  BUILD_DIR="${BUILD_DIR:-build}"
  EXTRA="-DCMAKE_BUILD_TYPE=RelWithDebInfo"
fi
# shellcheck disable=SC2086
scripts/configure-build "$BUILD_DIR" $EXTRA
cmake --build "$BUILD_DIR"
export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" "$@"
