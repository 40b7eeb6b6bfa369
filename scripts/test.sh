#!/usr/bin/env bash
# Builds Pemi and runs every test layer: the shell's unit tests (CTest), the
# page's pure logic (node), the page in Chromium, the real binary under Xvfb,
# the real binary on headless Wayland desktops, and installing it (cmake
# --install, autostart, the Debian package). Runs
# all layers even when one fails; exits non-zero if any failed.
#
# Every layer has an overall time limit and every test one of its own, so a
# stuck test fails with a message instead of running on. Each layer's duration
# is printed at the end.
set -uo pipefail

cd "$(dirname "$0")/.."

# PEMI_BUILD_DIR lets parallel checkouts or CI jobs keep their builds apart.
BUILD_DIR=${PEMI_BUILD_DIR:-build}

failed=()
durations=()

# step NAME LIMIT_SECONDS COMMAND...: runs one step under its time limit in a
# process group of its own (timeout makes one), so the limit reaches every
# process the step started (browsers, X servers), and whatever a step leaves
# behind is stopped when it ends.
step() {
  local name=$1 limit=$2
  shift 2
  echo
  echo "== $name"
  local started=$SECONDS status=0
  timeout --kill-after=20 "$limit" "$@" &
  local group=$!
  wait "$group" || status=$?
  kill -KILL -- "-$group" 2>/dev/null
  local took=$((SECONDS - started))
  durations+=("$(printf '%-20s %4d:%02d' "$name" $((took / 60)) $((took % 60)))")
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "!! $name did not finish within $((limit / 60)) minutes and was stopped"
  fi
  [ "$status" -eq 0 ] || failed+=("$name")
  return "$status"
}

summary() {
  echo
  echo "== durations"
  printf '  %s\n' "${durations[@]}"
  echo
  if [ "${#failed[@]}" -gt 0 ]; then
    echo "FAILED: ${failed[*]}"
    exit 1
  fi
  echo "all test layers passed"
}

# node's runner: a file whose tests are done ends even if something it opened
# is still listening. Its --test-timeout limits each test and also each test
# file as a whole, so it is set per layer with room for the longest file.
NODE_TEST=(node --test --test-force-exit --test-concurrency=1)

step "install" 1800 ./scripts/install-deps.sh || summary
step "build" 1800 bash -c "
  node web/build.mjs &&
  cmake -S desktop -B '$BUILD_DIR' &&
  cmake --build '$BUILD_DIR' -j '$(nproc)'" || summary

# The page's sources, then the C++ sources' formatting against .clang-format.
step "lint" 300 bash -c "
  npx --no-install eslint web/src web/build.mjs &&
  npx --no-install madge --circular --extensions js web/src &&
  git ls-files -z 'desktop/*.cpp' 'desktop/*.hpp' | xargs -0 -r clang-format --dry-run --Werror"
step "shell unit tests" 300 ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 60
# The shell's unit tests once more, and the fuzz corpora replayed once through
# the fuzz targets, built with ASan and UBSan (bench/fuzz/run.sh does the
# fuzzing). The sanitizers slow the tests down, hence the longer limit each.
step "sanitizer tests" 1800 bash -c "
  cmake -S desktop -B '$BUILD_DIR-sanitize' -DPEMI_SANITIZE=ON >/dev/null &&
  cmake --build '$BUILD_DIR-sanitize' -j '$(nproc)' --target pemi_tests fuzz_replays &&
  ctest --test-dir '$BUILD_DIR-sanitize' --output-on-failure --timeout 120"
step "page logic" 300 node --test --test-force-exit --test-timeout=60000 tests/web-unit/
step "page in Chromium" 1800 "${NODE_TEST[@]}" --test-timeout=300000 tests/browser/
step "real shell" 1800 env PEMI_BIN="$PWD/$BUILD_DIR/pemi-pet" "${NODE_TEST[@]}" --test-timeout=300000 tests/shell/
# Debian 13's desktops run inside a Debian 13 root, built once (5 to 12
# minutes, 1.6 GB) into a cache outside the checkout and reused after that;
# without root or the archive, this says so and their tests skip.
step "Debian 13 root" 1200 ./scripts/debian13-root.sh
# Pemi on headless Wayland desktops (GNOME Shell, sway, kwin; Debian 12's and,
# inside the root, Debian 13's) through Xwayland and the layer shell. Starting
# them needs root; as another user the tests say so and skip.
step "Wayland" 900 env PEMI_BIN="$PWD/$BUILD_DIR/pemi-pet" "${NODE_TEST[@]}" --test-timeout=600000 tests/wayland/
step "install, package" 900 env PEMI_BIN="$PWD/$BUILD_DIR/pemi-pet" "${NODE_TEST[@]}" --test-timeout=600000 tests/install/

summary
