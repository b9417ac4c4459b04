# Run by cpack after it made the Debian package (CPACK_POST_BUILD_SCRIPTS):
# sets the control data's Installed-Size to what the files take, counted as
# dpkg-gencontrol counts it: each file and symbolic link its size in KiB,
# rounded up, and 1 KiB for each directory. CPack's own figure is about
# twice that.

find_program(dpkg_deb dpkg-deb REQUIRED)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  get_filename_component(work "${deb}" DIRECTORY)
  set(work "${work}/installed-size-work")
  file(REMOVE_RECURSE "${work}")
  execute_process(COMMAND "${dpkg_deb}" --raw-extract "${deb}" "${work}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-deb could not unpack ${deb}")
  endif()

  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${work}" "${work}/*")
  set(kib 1)  # the package's root folder
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^DEBIAN(/|$)")
      continue()
    endif()
    if(IS_SYMLINK "${work}/${entry}")
      file(READ_SYMLINK "${work}/${entry}" target)
      string(LENGTH "${target}" bytes)
    elseif(IS_DIRECTORY "${work}/${entry}")
      math(EXPR kib "${kib} + 1")
      continue()
    else()
      file(SIZE "${work}/${entry}" bytes)
    endif()
    math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
  endforeach()

  file(READ "${work}/DEBIAN/control" control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
  file(WRITE "${work}/DEBIAN/control" "${control}")
  file(REMOVE "${deb}")
  execute_process(COMMAND "${dpkg_deb}" --root-owner-group --build "${work}" "${deb}"
    OUTPUT_QUIET RESULT_VARIABLE failed)
  file(REMOVE_RECURSE "${work}")
  if(failed)
    message(FATAL_ERROR "dpkg-deb could not pack ${deb} again")
  endif()
  message(STATUS "Installed-Size of ${deb}: ${kib} KiB")
endforeach()
