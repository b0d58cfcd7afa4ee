#!/bin/sh
# Installs what Glimra needs, builds it and starts it with the given paths.
set -eu
cd "$(dirname "$0")"
scripts/install-deps
BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMRA_BUILD_TESTS=OFF -DGLIMRA_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" --target glimra
exec "$BUILD_DIR/glimra" "$@"
