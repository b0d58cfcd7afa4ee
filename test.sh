#!/bin/sh
# Installs what Glimra needs, builds it with its tests and runs every test.
# SANITIZE=1 ./test.sh builds with AddressSanitizer and UBSan in build-sanitize/.
set -eu
cd "$(dirname "$0")"
scripts/install-deps
if [ "${SANITIZE:-0}" = "1" ]; then
  BUILD_DIR="${BUILD_DIR:-build-sanitize}"
  EXTRA="-DGLIMRA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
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
