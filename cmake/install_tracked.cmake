# SPDX-License-Identifier: MIT
# make install: installs BUILD_DIR under PREFIX into DESTDIR (may be empty)
# and keeps a list for make uninstall, one per DESTDIR and PREFIX, of the
# files it wrote and of the folders it had to create. It learns the folders
# from a first install into a scratch folder, before the real one makes them.
#   cmake -DBUILD_DIR=... -DPREFIX=... [-DDESTDIR=...] -P install_tracked.cmake
include(${CMAKE_CURRENT_LIST_DIR}/install_list.cmake)
kwirlo_install_list(list "${BUILD_DIR}" "${DESTDIR}" "${PREFIX}")
if(DESTDIR)
  get_filename_component(DESTDIR "${DESTDIR}" ABSOLUTE)
endif()

function(install_into destdir)
  set(ENV{DESTDIR} "${destdir}")
  execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "install failed: ${status}")
  endif()
endfunction()

set(scratch "${BUILD_DIR}/install-scratch")
file(REMOVE_RECURSE "${scratch}")
install_into("${scratch}")
file(REMOVE_RECURSE "${scratch}")
# CMake's list holds the paths under the prefix, without DESTDIR.
file(STRINGS "${BUILD_DIR}/install_manifest.txt" files)

set(old_dirs)
if(EXISTS "${list}")
  # Installed there before: the folders that install made are still ours.
  file(STRINGS "${list}" old)
  list(FILTER old INCLUDE REGEX "^dir ")
  list(TRANSFORM old REPLACE "^dir " "")
  set(old_dirs ${old})
endif()
set(made ${old_dirs})
foreach(file IN LISTS files)
  get_filename_component(dir "${file}" DIRECTORY)
  while(dir AND NOT dir STREQUAL "/")
    if(NOT IS_DIRECTORY "${DESTDIR}${dir}")
      list(APPEND made "${DESTDIR}${dir}")
    endif()
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)

install_into("${DESTDIR}")
file(STRINGS "${BUILD_DIR}/install_manifest.txt" files)
set(text "")
foreach(file IN LISTS files)
  string(APPEND text "file ${DESTDIR}${file}\n")
endforeach()
foreach(dir IN LISTS made)
  string(APPEND text "dir ${dir}\n")
endforeach()
get_filename_component(list_dir "${list}" DIRECTORY)
file(MAKE_DIRECTORY "${list_dir}")
file(WRITE "${list}" "${text}")
