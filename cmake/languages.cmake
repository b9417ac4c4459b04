# The shipped languages, read from data/languages.txt, the one list of them,
# for the documents that name them: the Windows read-me, the AppStream data
# and the manual page.
#
# Sets: TINTWELL_LANGUAGES (the names), TINTWELL_LANGUAGE_FILES
# ("English.txt, Finnish.txt, German.txt"), TINTWELL_LANGUAGE_NAMES
# ("English, Finnish and German") and TINTWELL_MAN_LANGUAGE_FILES (the files
# as manual page lines).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/languages.txt")
file(READ "${PROJECT_SOURCE_DIR}/data/languages.txt" tintwell_language_text)
string(REPLACE "\r" "" tintwell_language_text "${tintwell_language_text}")
string(REGEX REPLACE "\n$" "" tintwell_language_text "${tintwell_language_text}")
string(REPLACE "\n" ";" TINTWELL_LANGUAGES "${tintwell_language_text}")

set(TINTWELL_LANGUAGE_FILES "")
set(TINTWELL_LANGUAGE_NAMES "")
set(TINTWELL_MAN_LANGUAGE_FILES "")
list(LENGTH TINTWELL_LANGUAGES tintwell_language_count)
set(index 0)
foreach(name IN LISTS TINTWELL_LANGUAGES)
  math(EXPR index "${index} + 1")
  if(index EQUAL 1)
    set(TINTWELL_LANGUAGE_FILES "${name}.txt")
    set(TINTWELL_LANGUAGE_NAMES "${name}")
    set(TINTWELL_MAN_LANGUAGE_FILES ".RI ( ${name}.txt ,")
  else()
    string(APPEND TINTWELL_LANGUAGE_FILES ", ${name}.txt")
    if(index EQUAL tintwell_language_count)
      string(APPEND TINTWELL_LANGUAGE_NAMES " and ${name}")
    else()
      string(APPEND TINTWELL_LANGUAGE_NAMES ", ${name}")
    endif()
    string(APPEND TINTWELL_MAN_LANGUAGE_FILES "\n.IR ${name}.txt ,")
  endif()
endforeach()
# The last file closes the bracket.
string(REGEX REPLACE " ,$" " )," TINTWELL_MAN_LANGUAGE_FILES "${TINTWELL_MAN_LANGUAGE_FILES}")

# The code Qt names each shipped language's translation by (qtbase_de.qm),
# for the Windows program folder, which carries them (data/CMakeLists.txt).
# English needs none: Qt's texts are English.
set(TINTWELL_QT_LANGUAGE_German de)
set(TINTWELL_QT_LANGUAGE_Finnish fi)
