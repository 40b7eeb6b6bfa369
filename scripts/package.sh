#!/usr/bin/env bash
# Builds Pemi's Debian package (.deb) with CPack into the build directory and
# prints its path. Its dependencies are read from the shared libraries the
# binary links (dpkg-shlibdeps). PEMI_BUILD_DIR picks the build directory.
set -euo pipefail

cd "$(dirname "$0")/.."
BUILD_DIR=${PEMI_BUILD_DIR:-build}

cmake -S desktop -B "$BUILD_DIR" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target pemi-pet pemi_install_data >/dev/null
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
ls "$PWD/$BUILD_DIR"/pemi-pet_*.deb
