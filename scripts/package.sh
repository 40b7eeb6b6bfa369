#!/usr/bin/env bash
# Builds Pemi's Debian package (.deb) with CPack into the build directory and
# prints its path. Its dependencies are read from the shared libraries the
# binaries link (dpkg-shlibdeps): the pet's are Depends; its calendar module's,
# Evolution Data Server's libraries, are Recommends, since the pet runs
# without them. PEMI_BUILD_DIR picks the build directory.
set -euo pipefail

cd "$(dirname "$0")/.."
BUILD_DIR=${PEMI_BUILD_DIR:-build}

cmake -S desktop -B "$BUILD_DIR" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target pemi-pet pemi-pet-eds pemi_install_data >/dev/null

# dpkg-shlibdeps wants a source package around it.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/debian"
touch "$scratch/debian/control"
fields=$(cd "$scratch" && dpkg-shlibdeps -O \
  -dDepends "$OLDPWD/$BUILD_DIR/pemi-pet" \
  -dRecommends "$OLDPWD/$BUILD_DIR/pemi-pet-eds.so" 2>/dev/null)
field() { sed -n "s/^shlibs:$1=//p" <<<"$fields"; }

(cd "$BUILD_DIR" && cpack -G DEB \
  -D CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF \
  -D "CPACK_DEBIAN_PACKAGE_DEPENDS=$(field Depends)" \
  -D "CPACK_DEBIAN_PACKAGE_RECOMMENDS=$(field Recommends)" >/dev/null)
ls "$PWD/$BUILD_DIR"/pemi-pet_*.deb
