# Install rules and the Debian package.
#
# On Linux the tree is laid out as Debian lays out a program: the executable
# in <prefix>/lib/tintwell, with a relative symbolic link to it in
# <prefix>/bin, and its architecture-independent data (the language files,
# languages.txt, help.txt) in <prefix>/share/tintwell, where the program
# looks for them when it finds itself in lib/tintwell (dataFolderFor in
# src/core/programinfo.cpp). The link is resolved to the real folder, so the
# installed tree works wherever the prefix lies. On Windows and macOS the
# program folder holds the executable with its data beside it, as the
# build's program folder does. Tests and benchmarks have no install rules
# and never ship.

if(WIN32 OR APPLE)
  # A Windows program folder is the install prefix itself; Qt's own libraries
  # and plugins go beside the executable (scripts/windows.sh package does it
  # for the build made on Debian, windeployqt for one made on Windows).
  set(TINTWELL_INSTALL_PROGRAM_DIR ".")
  set(TINTWELL_INSTALL_DATA_DIR ".")
else()
  set(TINTWELL_INSTALL_PROGRAM_DIR "lib/tintwell")
  set(TINTWELL_INSTALL_DATA_DIR "share/tintwell")
endif()

install(TARGETS tintwell RUNTIME DESTINATION "${TINTWELL_INSTALL_PROGRAM_DIR}")
install(FILES ${TINTWELL_DATA_FILES} DESTINATION "${TINTWELL_INSTALL_DATA_DIR}")

# The icon in every size an icon theme asks for, and the scalable one; all
# drawn by scripts/make-icon.py.
set(TINTWELL_ICON_SIZES 16 24 32 48 64 128 256 512)

include("${CMAKE_CURRENT_LIST_DIR}/languages.cmake")
# The Windows zip's read-me, made in every build so that the tests of a
# native build read the same text the zip gets.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/packaging/windows-readme.txt.in")
file(READ "${PROJECT_SOURCE_DIR}/packaging/windows-readme.txt.in" readme_text)
string(CONFIGURE "${readme_text}" readme_text @ONLY)
set(TINTWELL_WINDOWS_README "${CMAKE_BINARY_DIR}/windows-readme.txt")
file(WRITE "${TINTWELL_WINDOWS_README}" "${readme_text}")

if(UNIX AND NOT APPLE)
  # The link is made once in the build tree and installed as a link, so it
  # lands in install manifests and packages like any other file.
  set(tintwell_command_link "${CMAKE_BINARY_DIR}/install-links/tintwell")
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/install-links")
  file(CREATE_LINK "../${TINTWELL_INSTALL_PROGRAM_DIR}/tintwell" "${tintwell_command_link}" SYMBOLIC)
  install(FILES "${tintwell_command_link}" DESTINATION bin)

  install(FILES "${PROJECT_SOURCE_DIR}/packaging/tintwell.desktop" DESTINATION share/applications)
  foreach(size IN LISTS TINTWELL_ICON_SIZES)
    install(FILES "${PROJECT_SOURCE_DIR}/data/icons/tintwell-${size}.png"
      DESTINATION "share/icons/hicolor/${size}x${size}/apps" RENAME tintwell.png)
  endforeach()
  install(FILES "${PROJECT_SOURCE_DIR}/data/icons/tintwell.svg" DESTINATION share/icons/hicolor/scalable/apps)
endif()

# The maintainer goes into the package, its changelog and its copyright file.
# The default lies in the reserved .invalid domain, which can never receive
# mail: whoever publishes a package sets their own (scripts/package.sh takes
# DEBFULLNAME and DEBEMAIL, as Debian's own tools do).
set(tintwell_default_maintainer "Tintwell contributors <maintainers@tintwell.invalid>")
set(TINTWELL_PACKAGE_MAINTAINER "${tintwell_default_maintainer}"
  CACHE STRING "Maintainer named in the Debian package")
# Build folders configured before kept an older default on localhost, which
# Debian rejects as an address.
if(TINTWELL_PACKAGE_MAINTAINER STREQUAL "Tintwell maintainers <tintwell@localhost>")
  set_property(CACHE TINTWELL_PACKAGE_MAINTAINER PROPERTY VALUE "${tintwell_default_maintainer}")
endif()

# The licence. On Linux it is installed once, as the machine-readable
# copyright file that Debian asks for, whose licence paragraph is LICENSE's
# permission text; elsewhere LICENSE goes into the program folder as it is.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE")
if(UNIX AND NOT APPLE)
  file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" license_lines)
  set(TINTWELL_COPYRIGHT "")
  set(TINTWELL_LICENSE_TEXT "")
  set(in_permission OFF)
  foreach(line IN LISTS license_lines)
    if(line MATCHES "^Copyright \\(c\\) (.+)$")
      set(TINTWELL_COPYRIGHT "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^Permission is hereby granted")
      set(in_permission ON)
    endif()
    if(in_permission)
      # A copyright file's licence text is indented by one blank, and an
      # empty line in it is written as a lone dot.
      if(line STREQUAL "")
        string(APPEND TINTWELL_LICENSE_TEXT " .\n")
      else()
        string(APPEND TINTWELL_LICENSE_TEXT " ${line}\n")
      endif()
    endif()
  endforeach()
  if(TINTWELL_COPYRIGHT STREQUAL "" OR TINTWELL_LICENSE_TEXT STREQUAL "")
    message(FATAL_ERROR "LICENSE lacks its Copyright line or its permission text")
  endif()
  string(REGEX REPLACE "\n$" "" TINTWELL_LICENSE_TEXT "${TINTWELL_LICENSE_TEXT}")
  set(doc_dir "${CMAKE_BINARY_DIR}/install-doc")
  set(TINTWELL_MAN_PAGE "${doc_dir}/tintwell.1")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/copyright.in" "${doc_dir}/copyright" @ONLY)
  install(FILES "${doc_dir}/copyright" DESTINATION share/doc/tintwell)

  # Debian wants the changelog and the manual page compressed, at the highest
  # level and without a time stamp, so that a rebuild gives the same bytes.
  configure_file("${PROJECT_SOURCE_DIR}/packaging/changelog.in" "${doc_dir}/changelog" @ONLY)
  configure_file("${PROJECT_SOURCE_DIR}/packaging/tintwell.1.in" "${doc_dir}/tintwell.1" @ONLY)
  find_program(TINTWELL_GZIP gzip REQUIRED)
  foreach(name changelog tintwell.1)
    add_custom_command(OUTPUT "${doc_dir}/${name}.gz"
      COMMAND "${TINTWELL_GZIP}" -9 -n -f -k "${doc_dir}/${name}"
      DEPENDS "${doc_dir}/${name}" VERBATIM)
  endforeach()
  add_custom_target(tintwell_install_doc ALL DEPENDS "${doc_dir}/changelog.gz" "${doc_dir}/tintwell.1.gz")
  install(FILES "${doc_dir}/changelog.gz" DESTINATION share/doc/tintwell)
  install(FILES "${doc_dir}/tintwell.1.gz" DESTINATION share/man/man1)

  include("${CMAKE_CURRENT_LIST_DIR}/metainfo.cmake")
  install(FILES "${TINTWELL_METAINFO_FILE}" DESTINATION share/metainfo)
elseif(WIN32)
  # The zip's licence and read-me, with Windows line ends so that every
  # editor there shows their lines.
  set(windows_doc_dir "${CMAKE_BINARY_DIR}/install-doc")
  file(READ "${PROJECT_SOURCE_DIR}/LICENSE" licence_text)
  foreach(name README LICENSE)
    if(name STREQUAL "LICENSE")
      set(text "${licence_text}")
    else()
      set(text "${readme_text}")
    endif()
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE "${windows_doc_dir}/${name}.txt" "${text}")
    install(FILES "${windows_doc_dir}/${name}.txt" DESTINATION "${TINTWELL_INSTALL_PROGRAM_DIR}")
  endforeach()
else()
  install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${TINTWELL_INSTALL_PROGRAM_DIR}")
endif()

# Debian package: cpack -G DEB in a build folder (scripts/package.sh does it all).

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
# and its X libraries come with libqt6gui6, which the executable links (Qt
# Widgets needs Qt Gui), so dpkg-shlibdeps names it already.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows are laid out for this font; without it a desktop falls back to
# a wider one and captions are cut off.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${TINTWELL_FONT_PACKAGE}")
# The tool is a Windows program as a rule, and Wine runs it on Linux;
# "Open output folder" starts the desktop's file manager through xdg-open;
# Qt's own texts (message box buttons, a text box's menu) follow the chosen
# language only with Qt's translations. Tintwell works without each, so they
# are recommended, not required.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wine, xdg-utils, qt6-translations-l10n")
# CPack's Installed-Size is about twice what the files take; this sets the
# figure dpkg-gencontrol would.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/deb-installed-size.cmake")
endif()

include(CPack)
