# The Debian package: `cpack -G DEB` in the build directory (./scripts/package.sh).
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "pemi-pet")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "${PEMI_AUTHORS}")
set(CPACK_PACKAGE_CONTACT "${PEMI_AUTHORS} <support@${PEMI_DOMAIN}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pemi, a living desktop companion")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A small orb of light in a corner of the screen that reads your recovery score.\n\
It breathes, blinks, follows the cursor, speaks a short read of the day when poked\n\
and takes data from scripts through the pemi-pet command.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "pemi-pet")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "x11")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PEMI_SERVICE_ORIGIN}")
# Dependencies read from the shared libraries the binary links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_SET_DESTDIR OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
include(CPack)
