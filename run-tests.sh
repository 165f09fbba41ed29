#!/bin/sh
# Builds the game, its data and the tests, then runs every test.
set -e
cd "$(dirname "$0")"
./deps.sh
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo $CMAKE_ARGS >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
cd "$BUILD"
ctest --output-on-failure -j"$(nproc)"
