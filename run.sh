#!/bin/sh
# Installs what Glimra needs, builds it and starts it with the given paths.
set -eu
cd "$(dirname "$0")"
scripts/install-deps
BUILD_DIR="${BUILD_DIR:-build}"
scripts/configure-build "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --target glimra
exec "$BUILD_DIR/glimra" "$@"
