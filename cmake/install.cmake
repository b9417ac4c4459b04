# Install rules and the Debian package.
#
# The installed program folder keeps the layout of the build's program folder:
# the executable with every shipped data file beside it, because the program
# looks for its language and help files in the folder that holds the
# executable. On Linux that folder is <prefix>/lib/tintwell; the command in
# <prefix>/bin is a relative symbolic link to it, which the program resolves to
# its real folder, so the installed tree works wherever the prefix lies.
# Tests and benchmarks have no install rules and never ship.

if(WIN32)
  # A Windows program folder is the install prefix itself; Qt's own libraries
  # and plugins go beside the executable (scripts/windows.sh package does it
  # for the build made on Debian, windeployqt for one made on Windows).
  set(TINTWELL_INSTALL_PROGRAM_DIR ".")
else()
  set(TINTWELL_INSTALL_PROGRAM_DIR "lib/tintwell")
endif()

install(TARGETS tintwell RUNTIME DESTINATION "${TINTWELL_INSTALL_PROGRAM_DIR}")
install(FILES ${TINTWELL_DATA_FILES} DESTINATION "${TINTWELL_INSTALL_PROGRAM_DIR}")

if(UNIX AND NOT APPLE)
  # The link is made once in the build tree and installed as a link, so it
  # lands in install manifests and packages like any other file.
  set(tintwell_command_link "${CMAKE_BINARY_DIR}/install-links/tintwell")
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/install-links")
  file(CREATE_LINK "../${TINTWELL_INSTALL_PROGRAM_DIR}/tintwell" "${tintwell_command_link}" SYMBOLIC)
  install(FILES "${tintwell_command_link}" DESTINATION bin)

  install(FILES "${PROJECT_SOURCE_DIR}/packaging/tintwell.desktop" DESTINATION share/applications)
  install(FILES "${PROJECT_SOURCE_DIR}/data/tintwell.png" DESTINATION share/icons/hicolor/32x32/apps)
endif()

# Debian package: cpack -G DEB in a build folder (scripts/package.sh does it all).
set(TINTWELL_PACKAGE_MAINTAINER "Tintwell maintainers <tintwell@localhost>"
  CACHE STRING "Maintainer named in the Debian package")

set(CPACK_PACKAGE_NAME "tintwell")
set(CPACK_PACKAGE_VENDOR "Tintwell")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${TINTWELL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "launcher for the bright.exe palette conversion tool")
# Debian wants the long description in lines of under 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Tintwell is a small desktop program for bright.exe, a separate command-line"
  "palette conversion tool. A two-page wizard collects the source images, the"
  "output folder, the output type and the tool's switches, turns them into one"
  "command line and starts the tool. Tintwell never reads or writes an image"
  "itself, and bright.exe is not part of this package.")
set(CPACK_STRIP_FILES ON)
if(UNIX AND NOT APPLE)
  set(CPACK_GENERATOR "DEB")
else()
  set(CPACK_GENERATOR "ZIP")
endif()

set(CPACK_DEBIAN_PACKAGE_NAME "tintwell")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TINTWELL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The libraries the executable links come from dpkg-shlibdeps. Qt's platform
# plugins are loaded at start-up, not linked; on Debian the X11 (xcb) plugin
# and its X libraries come with libqt6gui6, named here so that the package
# pulls it in even if the executable stopped linking Qt Gui directly.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6gui6 (>= 6.4)")
# The tool runs in a terminal window when one is installed.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "x-terminal-emulator")

include(CPack)
