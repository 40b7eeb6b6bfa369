include(GNUInstallDirs)

# "https://talvek.example" -> "example.talvek.pemi-pet", as the program forms it.
string(REGEX REPLACE "^[a-zA-Z][a-zA-Z0-9+.-]*://" "" PEMI_DOMAIN "${PEMI_SERVICE_ORIGIN}")
string(REGEX REPLACE "[:/].*$" "" PEMI_DOMAIN "${PEMI_DOMAIN}")
string(REPLACE "." ";" PEMI_DOMAIN_LABELS "${PEMI_DOMAIN}")
list(REVERSE PEMI_DOMAIN_LABELS)
list(APPEND PEMI_DOMAIN_LABELS pemi-pet)
list(JOIN PEMI_DOMAIN_LABELS "." PEMI_BUNDLE_ID)
set(PEMI_PRODUCT_NAME "Pemi")
set(PEMI_AUTHORS "Talvek")

set(PEMI_DATA_DIR "${CMAKE_CURRENT_SOURCE_DIR}/data")
set(PEMI_INSTALL_STAGE "${CMAKE_BINARY_DIR}/install-data")
configure_file("${PEMI_DATA_DIR}/pemi-pet.desktop.in"
               "${PEMI_INSTALL_STAGE}/${PEMI_BUNDLE_ID}.desktop" @ONLY)
configure_file("${PEMI_DATA_DIR}/pemi-pet.metainfo.xml.in"
               "${PEMI_INSTALL_STAGE}/${PEMI_BUNDLE_ID}.metainfo.xml" @ONLY)
configure_file("${PEMI_DATA_DIR}/pemi-pet.1.in" "${PEMI_INSTALL_STAGE}/pemi-pet.1" @ONLY)

# The hicolor icons, drawn at build time from the one SVG source.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)
set(PEMI_ICON_SOURCE "${PEMI_DATA_DIR}/pemi-pet.svg")
set(PEMI_ICON_SIZES 16 24 32 48 64 128 256 512)
set(PEMI_ICON_FILES)
foreach(size IN LISTS PEMI_ICON_SIZES)
    set(png "${PEMI_INSTALL_STAGE}/icons/${size}x${size}/${PEMI_BUNDLE_ID}.png")
    add_custom_command(
        OUTPUT "${png}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${PEMI_INSTALL_STAGE}/icons/${size}x${size}"
        COMMAND "${RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${PEMI_ICON_SOURCE}"
        DEPENDS "${PEMI_ICON_SOURCE}"
        COMMENT "Drawing the ${size}x${size} icon"
        VERBATIM)
    list(APPEND PEMI_ICON_FILES "${png}")
    install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
# Debian keeps man pages compressed.
set(PEMI_MAN_PAGE "${PEMI_INSTALL_STAGE}/pemi-pet.1.gz")
add_custom_command(
    OUTPUT "${PEMI_MAN_PAGE}"
    COMMAND "${GZIP}" -9nf -k "${PEMI_INSTALL_STAGE}/pemi-pet.1"
    DEPENDS "${PEMI_DATA_DIR}/pemi-pet.1.in"
    COMMENT "Compressing the man page"
    VERBATIM)
add_custom_target(pemi_install_data ALL DEPENDS ${PEMI_ICON_FILES} "${PEMI_MAN_PAGE}")

install(TARGETS pemi-pet RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${PEMI_INSTALL_STAGE}/${PEMI_BUNDLE_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${PEMI_ICON_SOURCE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${PEMI_BUNDLE_ID}.svg")
install(FILES "${PEMI_INSTALL_STAGE}/${PEMI_BUNDLE_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${PEMI_MAN_PAGE}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
