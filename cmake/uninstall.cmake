# SPDX-License-Identifier: MIT
# make uninstall: removes what make install wrote under the same DESTDIR and
# PREFIX, then the folders that install created, if they are empty now (a
# folder that held another program's file stays).
#   cmake -DBUILD_DIR=... -DPREFIX=... [-DDESTDIR=...] -P uninstall.cmake
include(${CMAKE_CURRENT_LIST_DIR}/install_list.cmake)
kwirlo_install_list(list "${BUILD_DIR}" "${DESTDIR}" "${PREFIX}")
if(NOT EXISTS "${list}")
  message(FATAL_ERROR "Nothing to remove: no make install into '${DESTDIR}${PREFIX}' is recorded in ${BUILD_DIR}.")
endif()
file(STRINGS "${list}" lines)
set(dirs)
foreach(line IN LISTS lines)
  if(line MATCHES "^file (.*)$")
    if(IS_SYMLINK "${CMAKE_MATCH_1}" OR EXISTS "${CMAKE_MATCH_1}")
      message(STATUS "Removing ${CMAKE_MATCH_1}")
      file(REMOVE "${CMAKE_MATCH_1}")
    endif()
  elseif(line MATCHES "^dir (.*)$")
    list(APPEND dirs "${CMAKE_MATCH_1}")
  endif()
endforeach()
# Deepest first, so a parent is looked at after its children went.
list(SORT dirs)
list(REVERSE dirs)
foreach(dir IN LISTS dirs)
  file(GLOB children LIST_DIRECTORIES true "${dir}/*" "${dir}/.*")
  if(IS_DIRECTORY "${dir}" AND NOT children)
    file(REMOVE_RECURSE "${dir}")
  endif()
endforeach()
file(REMOVE "${list}")
