#!/usr/bin/env bash
# Fuzzes the platform-neutral code with libFuzzer, ASan and UBSan (never run
# by the tests, which only replay the seed corpora).
#
#   bench/fuzz/run.sh [SECONDS] [TARGET...]
#
# Builds every fuzz target with clang into build-fuzz (or $PEMI_FUZZ_BUILD_DIR)
# and runs each for SECONDS (default 60), or only the TARGETs named. Each run
# starts from the target's seed corpus in desktop/fuzz/corpus/<target>/ and
# grows a working corpus in the build directory, so the checked-in seeds stay
# as they are; crashes are written to <build>/fuzz-out/<target>/ and stop the
# script with a non-zero status. Extra libFuzzer flags go in $PEMI_FUZZ_FLAGS,
# e.g. PEMI_FUZZ_FLAGS=-runs=10000000 (whichever limit comes first ends a run).
# An input taking over 2 s or a run growing past 512 MiB counts as a crash,
# the same limits the replays in CTest hold each corpus file to.
#
# Needs Debian's clang and its runtimes: apt-get install clang libclang-rt-14-dev
set -euo pipefail

cd "$(dirname "$0")/../.."

SECONDS_EACH=${1:-60}
shift $(($# > 0 ? 1 : 0))
BUILD_DIR=${PEMI_FUZZ_BUILD_DIR:-build-fuzz}
FUZZ_DIR=desktop/fuzz

CXX=${CXX:-clang++} cmake -S desktop -B "$BUILD_DIR" -DPEMI_FUZZ=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" >/dev/null

targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  for fuzzer in "$BUILD_DIR"/fuzz/*_fuzzer; do
    name=$(basename "$fuzzer")
    targets+=("${name%_fuzzer}")
  done
fi

for target in "${targets[@]}"; do
  corpus="$BUILD_DIR/fuzz-corpus/$target"
  out="$BUILD_DIR/fuzz-out/$target"
  mkdir -p "$corpus" "$out"
  flags=(-max_total_time="$SECONDS_EACH" -timeout=2 -rss_limit_mb=512 -print_final_stats=1
    -artifact_prefix="$out/")
  if [ -f "$FUZZ_DIR/$target.dict" ]; then flags+=(-dict="$FUZZ_DIR/$target.dict"); fi
  echo "== $target for at most ${SECONDS_EACH}s"
  status=0
  # The working corpus comes first: new inputs go there, not into the seeds.
  # shellcheck disable=SC2086
  "$BUILD_DIR/fuzz/${target}_fuzzer" "${flags[@]}" ${PEMI_FUZZ_FLAGS:-} \
    "$corpus" "$FUZZ_DIR/corpus/$target" >"$out/last-run.log" 2>&1 || status=$?
  grep -E '^(stat::|Done|==[0-9]+==ERROR|SUMMARY|broken promise)' "$out/last-run.log" || true
  if [ "$status" -ne 0 ]; then
    echo "!! $target stopped with a crash: see $out/"
    exit 1
  fi
done
