# The installed game and its Debian package.
#
#   cmake --install build --prefix P     the game under P: P/bin/curbside, its content in
#                                         P/share/curbside/content (found from the program's
#                                         folder, see src/app/GamePaths.h), the desktop entry,
#                                         the icons and the AppStream entry
#   (cd build && cpack -G DEB)           build/curbside_<version>_<arch>.deb of the same files
#
# The desktop entry and the AppStream entry are made from packaging/*.in with the application's
# id and the version of project(); tests/CMakeLists.txt validates what this writes.

include(GNUInstallDirs)

# The reverse-DNS name software centres and desktops know the game by: the desktop entry's,
# the AppStream entry's and the icons' file names.
set(CURBSIDE_APP_ID "org.curbside.Curbside")
# The day of the release of PROJECT_VERSION, for the AppStream entry's release list.
set(CURBSIDE_RELEASE_DATE "2027-01-04")

set(CURBSIDE_DESKTOP_FILE "${CMAKE_BINARY_DIR}/packaging/${CURBSIDE_APP_ID}.desktop")
set(CURBSIDE_METAINFO_FILE "${CMAKE_BINARY_DIR}/packaging/${CURBSIDE_APP_ID}.metainfo.xml")
configure_file(packaging/curbside.desktop.in "${CURBSIDE_DESKTOP_FILE}" @ONLY)
configure_file(packaging/curbside.metainfo.xml.in "${CURBSIDE_METAINFO_FILE}" @ONLY)

install(TARGETS curbside RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY content/ DESTINATION "${CMAKE_INSTALL_DATADIR}/curbside/content")
install(FILES "${CURBSIDE_DESKTOP_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CURBSIDE_METAINFO_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(size 48 128 256)
  install(FILES packaging/icons/Curbside-${size}.png
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
          RENAME "${CURBSIDE_APP_ID}.png")
endforeach()
install(FILES art/icon/Curbside.svg DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${CURBSIDE_APP_ID}.svg")

# The Debian package. dpkg-shlibdeps (dpkg-dev, with file) lists the libraries the program
# links; what it opens at run time is named here: the interface's font, and OpenGL with Mesa's
# drivers (SDL and libepoxy load libGL or libEGL themselves; the window's GLX, the offscreen
# and Wayland EGL).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME curbside)
set(CPACK_PACKAGE_VENDOR "The Curbside developers")
set(CPACK_PACKAGE_CONTACT "The Curbside developers <dev@curbside.local>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D car-driving game: drive, drift and park through a town")
# The package's long description, one paragraph (cpack keeps the line breaks).
set(CPACK_PACKAGE_DESCRIPTION "Pick a car in the garage, paint it, and drive it in five modes:
Traffic, Free, Drift, Parking (24 timed levels, each ending in a marked slot)
and Career (24 timed levels through traffic). Timed levels pay coins and
stars; coins buy cars. Progress is saved between launches. In Chinese and
English, with the keyboard, the mouse or a game controller.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-wqy-microhei, libgl1, libegl1, libglx-mesa0 | libglx-vendor, \
libegl-mesa0 | libegl-vendor, libgl1-mesa-dri")
include(CPack)
