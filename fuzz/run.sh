#!/bin/sh
# Builds the archive fuzzers with clang-14 (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in a build folder of their own and runs each for a bounded time.
#   fuzz/run.sh [SECONDS_PER_TARGET]     (default 60)
# A crash stops the run with a failure; minimise the input it names with
#   build-fuzz/fuzz_<target> -minimize_crash=1 -runs=10000 <crash file>
# and keep the result in tests/archive/fixtures/crashers/<target>/, where the archive tests replay it.
set -e
SECONDS_PER_TARGET=${1:-60}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${FUZZ_BUILD:-$ROOT/build-fuzz}
JOBS=${JOBS:-2}

CC=clang-14 CXX=clang++-14 cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNERISA_FUZZ=ON -DNERISA_SANITIZE=ON -DNERISA_TESTS=OFF -DNERISA_BENCH=OFF -DNERISA_DATA=OFF >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target fuzz_archive fuzz_decompress vlkpack

# Seeds: small archives of every version from the packer, as plain images (the target scrambles its
# input), and compressed blocks; plus the crashers kept from earlier runs.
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
for target in archive decompress; do
  CRASHERS=$ROOT/tests/archive/fixtures/crashers/$target
  CORPUS=$BUILD/corpus/$target
  mkdir -p "$CORPUS" "$BUILD/artifacts/$target"
  set -- "$CORPUS" "$SEEDS/$target"
  [ -d "$CRASHERS" ] && set -- "$@" "$CRASHERS"
  echo "fuzz_$target: ${SECONDS_PER_TARGET}s"
  WORK=$(mktemp -d)
  status=0
  VLKFUZZ_DIR=$WORK "$BUILD/fuzz_$target" -max_total_time="$SECONDS_PER_TARGET" -max_len=8192 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$target/" "$@" || status=$?
  rm -rf "$WORK"
  [ $status -eq 0 ] || exit $status
done
