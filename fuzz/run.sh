#!/bin/sh
# Builds the fuzzers with clang-14 (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in a
# build folder of their own and runs each target for a bounded time.
#   fuzz/run.sh [SECONDS_PER_TARGET]     (default 60; CI runs 60)
#   TARGETS="archive savefile" WORKERS=2 fuzz/run.sh 1800    (a long run: 2 processes per target)
# Targets: archive, decompress (the archive reader), savefile (the save file, loaded into every slot
# with a frame of the screen it returns to), picture and sound (the platform's loaders).
# The workers of a target share its corpus (build-fuzz/corpus/<target>); the run prints the inputs
# each target ran. A crash stops the run with a failure; minimise the input it names with
#   build-fuzz/fuzz_<target> -minimize_crash=1 -runs=10000 <crash file>
# and keep the result among the crashers of its target (CRASHERS below), where the tests replay it.
set -e
SECONDS_PER_TARGET=${1:-60}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${FUZZ_BUILD:-$ROOT/build-fuzz}
JOBS=${JOBS:-2}
WORKERS=${WORKERS:-1}
TARGETS=${TARGETS:-archive decompress savefile picture sound}

CC=clang-14 CXX=clang++-14 cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNERISA_FUZZ=ON -DNERISA_SANITIZE=ON -DNERISA_TESTS=OFF -DNERISA_BENCH=OFF -DNERISA_DATA=OFF >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target vlkpack $(for t in $TARGETS; do printf 'fuzz_%s ' "$t"; done)

# Seeds: small archives of every version from the packer, as plain images (the target scrambles its
# input), and compressed blocks; save files and small pictures and sounds kept in fuzz/seeds; plus
# the crashers kept from earlier runs.
SEEDS=$BUILD/seeds
rm -rf "$SEEDS"
mkdir -p "$SEEDS/tree/SUB/DEEP" "$SEEDS/archive" "$SEEDS/decompress"
printf 'ABCABCABCABCABCABCABCABCABCABCABCABCABCABCABCABCABC' >"$SEEDS/tree/A.PNG"
printf 'plain bytes\n' >"$SEEDS/tree/b.bin"
printf 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy' >"$SEEDS/tree/SUB/X.PNG"
printf 'd' >"$SEEDS/tree/SUB/DEEP/d"
for v in 0 1 2 3; do
  "$BUILD/vlkpack" --plain -v "$v" "$SEEDS/tree" "$SEEDS/archive/v$v.vlk" >/dev/null
done
"$BUILD/vlkpack" --plain --compress-all -v 3 "$SEEDS/tree" "$SEEDS/archive/all.vlk" >/dev/null
printf '\012\000\000\000\017\000\000\000\020ABC\020\031\002' >"$SEEDS/decompress/worked"
printf '\110\000\000\000\016\000\000\000\000z\000\035\002\000' >"$SEEDS/decompress/run"
mkdir -p "$SEEDS/savefile"
cp "$ROOT/fuzz/seeds/savefile/"* "$ROOT/tests/savefile/fixtures/layout.dat" "$SEEDS/savefile/"
head -c 12395 /dev/zero >"$SEEDS/savefile/zeros.dat"
ln -s "$ROOT/fuzz/seeds/picture" "$SEEDS/picture"
ln -s "$ROOT/fuzz/seeds/sound" "$SEEDS/sound"

# The save file target writes prgss.dat for each input: its workers get folders of their own on a
# memory file system when there is one.
SCRATCH=/dev/shm
[ -d "$SCRATCH" ] && [ -w "$SCRATCH" ] || SCRATCH=${TMPDIR:-/tmp}

LOGS=$BUILD/logs
mkdir -p "$LOGS"
total_start=$(date +%s)
for target in $TARGETS; do
  case $target in
    archive | decompress) CRASHERS=$ROOT/tests/archive/fixtures/crashers/$target ;;
    savefile) CRASHERS=$ROOT/tests/savefile/fixtures/crashers ;;
    picture | sound) CRASHERS=$ROOT/tests/platform/fixtures/crashers/$target ;;
    *) echo "unknown target $target" >&2; exit 2 ;;
  esac
  # A save file is 12,395 bytes: the target gets whole files from the start. Its own code keeps no
  # heap data, so a short quarantine and no fill of new blocks cost it nothing but stdio's time.
  TARGET_ASAN_OPTIONS=$ASAN_OPTIONS
  case $target in
    savefile)
      OPTIONS="-max_len=12400 -len_control=0"
      TARGET_ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16:max_malloc_fill_size=0"
      ;;
    *) OPTIONS="-max_len=8192" ;;
  esac
  CORPUS=$BUILD/corpus/$target
  mkdir -p "$CORPUS" "$BUILD/artifacts/$target"
  set -- "$CORPUS" "$SEEDS/$target"
  [ -d "$CRASHERS" ] && set -- "$@" "$CRASHERS"
  echo "fuzz_$target: ${SECONDS_PER_TARGET}s, $WORKERS worker(s)"
  pids=""
  worker=1
  while [ "$worker" -le "$WORKERS" ]; do
    WORK=$(mktemp -d "$SCRATCH/nerisa_fuzz_XXXXXX")
    (cd "$WORK" && ASAN_OPTIONS=$TARGET_ASAN_OPTIONS NERISAFUZZ_DIR=$WORK exec "$BUILD/fuzz_$target" -max_total_time="$SECONDS_PER_TARGET" $OPTIONS \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$target/" "$@" \
      >"$LOGS/$target.$worker.log" 2>&1; status=$?; rm -rf "$WORK"; exit $status) &
    pids="$pids $!"
    worker=$((worker + 1))
  done
  failed=0
  for pid in $pids; do wait "$pid" || failed=1; done
  runs=0
  worker=1
  while [ "$worker" -le "$WORKERS" ]; do
    log=$LOGS/$target.$worker.log
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    runs=$((runs + ${n:-0}))
    worker=$((worker + 1))
  done
  echo "fuzz_$target: $runs inputs, $((runs / SECONDS_PER_TARGET / WORKERS)) per second per worker"
  if [ $failed -ne 0 ]; then
    for log in "$LOGS/$target".*.log; do
      grep -q -e '==ERROR' -e 'SUMMARY' -e 'out of range' -e 'Test unit written' "$log" && tail -n 60 "$log"
    done
    exit 1
  fi
done
echo "fuzzing took $(($(date +%s) - total_start))s"
