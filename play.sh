#!/bin/sh
# Builds the game and its data, then starts it in its working folder (build/run).
set -e
cd "$(dirname "$0")"
./deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DNERISA_TESTS=OFF -DNERISA_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)"
cd build/run
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
  echo "No display found: running the game under Xvfb (nothing will be visible)."
  exec xvfb-run -a -s "-screen 0 1024x768x24" ./nerisa
fi
exec ./nerisa
