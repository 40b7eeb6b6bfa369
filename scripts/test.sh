#!/usr/bin/env bash
# Builds Pemi and runs every test layer: the shell's unit tests (CTest), the
# page's pure logic (node), the page in Chromium, and the real binary under
# Xvfb. Runs all layers even when one fails; exits non-zero if any failed.
set -uo pipefail

cd "$(dirname "$0")/.."

# PEMI_BUILD_DIR lets parallel checkouts or CI jobs keep their builds apart.
BUILD_DIR=${PEMI_BUILD_DIR:-build}

./scripts/install-deps.sh || exit 1

echo "== build"
node web/build.mjs || exit 1
cmake -S desktop -B "$BUILD_DIR" || exit 1
cmake --build "$BUILD_DIR" -j "$(nproc)" || exit 1

failed=()
layer() {
  local name=$1
  shift
  echo
  echo "== $name"
  "$@" || failed+=("$name")
}

layer "shell unit tests" ctest --test-dir "$BUILD_DIR" --output-on-failure
layer "page logic" node --test tests/web-unit/
layer "page in Chromium" node --test --test-concurrency=1 tests/browser/
layer "real shell" env PEMI_BIN="$PWD/$BUILD_DIR/pemi-pet" node --test --test-concurrency=1 tests/shell/

echo
if [ "${#failed[@]}" -gt 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "all test layers passed"
