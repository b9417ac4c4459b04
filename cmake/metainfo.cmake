# The AppStream metainfo file that software centres read, made from
# data/tintwell.metainfo.xml.in. Its screenshots are the pictures in docs/
# (their sizes read from the files), its releases the entries of the
# configured Debian changelog, so that neither is written twice.
#
# Expects: doc_dir (the configured changelog lies there). Sets:
# TINTWELL_METAINFO_FILE, the file to install, and TINTWELL_APPSTREAM_ID.

# The component's id is permanent: software centres and reviews follow a
# program by it, so it never changes once published.
set(TINTWELL_APPSTREAM_ID "org.tintwell.tintwell")
# Like the maintainer, the project's page is a placeholder in a reserved
# domain until whoever publishes the package sets the real one; the
# screenshots are read from its docs/ folder.
set(TINTWELL_HOMEPAGE_URL "https://tintwell.invalid" CACHE STRING "The project's home page, named in the AppStream data")
string(REGEX REPLACE "/+$" "" tintwell_homepage "${TINTWELL_HOMEPAGE_URL}")

# picture, caption; the first is the one a software centre shows first.
set(tintwell_screenshots
  "screenshot-source.png|The first page: the picture to convert"
  "screenshot-destination.png|The second page: where the result goes, its name and type"
  "screenshot-switches-0.png|The tool's optional switches"
  "screenshot-output.png|What the tool said, in Tintwell's own window"
  "screenshot-preview.png|A trial of the switches: the picture and its result side by side")
set(TINTWELL_METAINFO_SCREENSHOTS "")
set(kind "default")
foreach(entry IN LISTS tintwell_screenshots)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 picture)
  list(GET entry 1 caption)
  set(file "${PROJECT_SOURCE_DIR}/docs/${picture}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  # A PNG's width and height are the two big-endian words at byte 16.
  file(READ "${file}" size_hex OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${size_hex}" 0 8 width_hex)
  string(SUBSTRING "${size_hex}" 8 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  string(APPEND TINTWELL_METAINFO_SCREENSHOTS
    "    <screenshot type=\"${kind}\">\n"
    "      <caption>${caption}</caption>\n"
    "      <image type=\"source\" width=\"${width}\" height=\"${height}\">${tintwell_homepage}/docs/${picture}</image>\n"
    "    </screenshot>\n")
  set(kind "extra")
endforeach()
string(REGEX REPLACE "\n$" "" TINTWELL_METAINFO_SCREENSHOTS "${TINTWELL_METAINFO_SCREENSHOTS}")

# Each changelog entry: "tintwell (VERSION) ...", its "  * " items (with
# continuation lines), and " -- maintainer  Day, DD Mon YYYY ..." with the
# date.
file(STRINGS "${doc_dir}/changelog" changelog_lines)
set(TINTWELL_METAINFO_RELEASES "")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(release_version "")
set(items "")
set(item "")
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^tintwell \\(([^)]+)\\)")
    set(release_version "${CMAKE_MATCH_1}")
    set(items "")
    set(item "")
  elseif(line MATCHES "^  \\* (.*)$")
    if(NOT item STREQUAL "")
      list(APPEND items "${item}")
    endif()
    set(item "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^    +(.*)$" AND NOT item STREQUAL "")
    string(APPEND item " ${CMAKE_MATCH_1}")
  elseif(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(day "${CMAKE_MATCH_1}")
    set(year "${CMAKE_MATCH_3}")
    list(FIND months "${CMAKE_MATCH_2}" month)
    if(month LESS 0 OR release_version STREQUAL "")
      message(FATAL_ERROR "packaging/changelog.in: cannot read the entry ending in: ${line}")
    endif()
    math(EXPR month "${month} + 1")
    if(month LESS 10)
      set(month "0${month}")
    endif()
    if(day LESS 10)
      set(day "0${day}")
    endif()
    if(NOT item STREQUAL "")
      list(APPEND items "${item}")
    endif()
    string(APPEND TINTWELL_METAINFO_RELEASES
      "    <release version=\"${release_version}\" date=\"${year}-${month}-${day}\">\n"
      "      <description>\n        <ul>\n")
    foreach(text IN LISTS items)
      # The changelog is plain text; the metainfo is XML.
      string(REPLACE "&" "&amp;" text "${text}")
      string(REPLACE "<" "&lt;" text "${text}")
      string(REPLACE ">" "&gt;" text "${text}")
      string(APPEND TINTWELL_METAINFO_RELEASES "          <li>${text}</li>\n")
    endforeach()
    string(APPEND TINTWELL_METAINFO_RELEASES "        </ul>\n      </description>\n    </release>\n")
    set(release_version "")
    set(items "")
    set(item "")
  endif()
endforeach()
if(TINTWELL_METAINFO_RELEASES STREQUAL "")
  message(FATAL_ERROR "packaging/changelog.in holds no entry that the AppStream data could name")
endif()
string(REGEX REPLACE "\n$" "" TINTWELL_METAINFO_RELEASES "${TINTWELL_METAINFO_RELEASES}")

set(TINTWELL_METAINFO_FILE "${CMAKE_BINARY_DIR}/install-data/${TINTWELL_APPSTREAM_ID}.metainfo.xml")
configure_file("${PROJECT_SOURCE_DIR}/data/tintwell.metainfo.xml.in" "${TINTWELL_METAINFO_FILE}" @ONLY)
