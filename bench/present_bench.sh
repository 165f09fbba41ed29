#!/bin/sh
# Presenting at four screen sizes: each size gets its own Xvfb with a window manager (openbox, as
# a desktop has one), and bench_present runs there full screen on all cores and pinned to two.
# Usage: bench/present_bench.sh [build folder] [sizes...]   (default build, and the four sizes)
# Needs xvfb and openbox (apt-get install xvfb openbox).
set -e
cd "$(dirname "$0")/.."
BUILD=${1:-build}
[ $# -gt 0 ] && shift
SIZES=${*:-"800x600 1920x1080 2560x1440 3840x2160"}
BENCH="$BUILD/bench_present"
[ -x "$BENCH" ] || { echo "no $BENCH: build with -DNERISA_BENCH=ON (Release)"; exit 1; }
command -v openbox >/dev/null || { echo "openbox is missing: apt-get install openbox"; exit 1; }
DISPLAY_NUMBER=${DISPLAY_NUMBER:-77}
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for size in $SIZES; do
  Xvfb ":$DISPLAY_NUMBER" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  DISPLAY=":$DISPLAY_NUMBER" openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  DISPLAY=":$DISPLAY_NUMBER" "$BENCH" "$size all" 2>/dev/null || echo "$size all: the run did not finish"
  DISPLAY=":$DISPLAY_NUMBER" taskset -c 0,1 "$BENCH" "$size two" 2>/dev/null || echo "$size two: the run did not finish"
  kill $wm $xvfb 2>/dev/null || true
  wait $wm $xvfb 2>/dev/null || true
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
