# A Debian package of the install tree: `cpack -G DEB` in the build folder
# writes vornelle_<version>_<arch>.deb.

set(VORNELLE_MAINTAINER "Vornelle developers <developers@vornelle.org>" CACHE STRING
    "Maintainer named in the Debian package")

# The changelog and copyright in /usr/share/doc/<package>, where dpkg and
# lintian look for them, and a manual page; the compressed ones are compressed
# the reproducible way (no name or time stamp inside).
set(vornelle_doc_dir "${CMAKE_INSTALL_DATADIR}/doc/vornelle")
set(vornelle_changelog "${CMAKE_BINARY_DIR}/packaging/changelog")
set(vornelle_manpage "${CMAKE_BINARY_DIR}/packaging/vornelle.1")
execute_process(COMMAND date -u -R -d "${VORNELLE_RELEASE_DATE}"
  OUTPUT_VARIABLE VORNELLE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file("${CMAKE_SOURCE_DIR}/packaging/changelog.in" "${vornelle_changelog}" @ONLY)
configure_file("${CMAKE_SOURCE_DIR}/packaging/vornelle.1" "${vornelle_manpage}" COPYONLY)
find_program(VORNELLE_GZIP gzip REQUIRED)
foreach(document IN ITEMS "${vornelle_changelog}" "${vornelle_manpage}")
  add_custom_command(
    OUTPUT "${document}.gz"
    COMMAND "${VORNELLE_GZIP}" -9 -n -f -k "${document}"
    DEPENDS "${document}"
    VERBATIM)
endforeach()
add_custom_target(vornelle_documents ALL DEPENDS "${vornelle_changelog}.gz" "${vornelle_manpage}.gz")
install(FILES "${vornelle_changelog}.gz" "${CMAKE_SOURCE_DIR}/packaging/copyright"
        DESTINATION "${vornelle_doc_dir}")
install(FILES "${vornelle_manpage}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

set(CPACK_PACKAGE_NAME "vornelle")
set(CPACK_PACKAGE_VENDOR "Vornelle developers")
set(CPACK_PACKAGE_CONTACT "${VORNELLE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sound-effect board: play a sound with a click or a single key")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "A sound-effect board for the desktop: a sidebar with favourites and sixteen
sound categories, and a grid of coloured tiles. Click a tile, or press its
one-key hotkey, and the sound plays at once; Space stops it. In edit mode
you add your own sound files, change titles, hotkeys and colours, reorder
sounds and mark favourites. Eighty built-in sounds come with it.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# Libraries linked by the executable and the decoding module (FFmpeg's among
# them) are found by dpkg-shlibdeps; what Qt loads by name at run time is not
# linked, so it is listed: the QML modules the views import (the file and
# colour dialogs bring Qt.labs.folderlistmodel), the X11 platform plugin, the
# SVG image plugin for the icons, a CJK font for the Chinese texts, and SDL
# and libpulse, which the output opens once the window is up.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qml6-module-qtqml-workerscript, qml6-module-qtquick, qml6-module-qtquick-controls, \
qml6-module-qtquick-dialogs, qml6-module-qtquick-layouts, qml6-module-qtquick-templates, \
qml6-module-qtquick-window, qml6-module-qt-labs-folderlistmodel, qt6-qpa-plugins, libqt6svg6, \
fonts-noto-cjk, libsdl2-2.0-0, libpulse0")
# Native Wayland windows; without it the board runs through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

include(CPack)
