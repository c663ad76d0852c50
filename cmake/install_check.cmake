# SPDX-License-Identifier: MIT
# Installs the build as make install does (prefix /usr) into two scratch
# roots, `kept` and `removed`. The installed game's --check must find every
# asset of its own install, and fail with the data folder taken away (the
# binary has no other place to look). Uninstalling `removed` must take away
# exactly what its install wrote and the folders it made, and leave `kept`
# and a folder that was there before whole.
file(REMOVE_RECURSE "${ROOT}")
set(kept "${ROOT}/kept")
set(removed "${ROOT}/removed")
# A folder of someone else's, there before the install.
set(foreign "${removed}/usr/${SHAREDIR}/applications/other.desktop")
file(WRITE "${foreign}" "[Desktop Entry]\n")

foreach(root "${kept}" "${removed}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${BUILD_DIR} -DPREFIX=/usr -DDESTDIR=${root}
                          -P ${CMAKE_CURRENT_LIST_DIR}/install_tracked.cmake
                  RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "install into ${root} failed: ${status}")
  endif()
endforeach()

set(usr "${kept}/usr")
foreach(file ${BINDIR}/kwirlo ${DATADIR}/assets/fonts/fusion_pixel.otf
             ${DATADIR}/assets/fonts/fusion_pixel.COPYRIGHT
             ${DATADIR}/assets/ui/frame_console.png ${DATADIR}/assets/audio/menu_bgm.ogg
             ${SHAREDIR}/applications/${APP_ID}.desktop ${SHAREDIR}/metainfo/${APP_ID}.metainfo.xml
             ${SHAREDIR}/icons/hicolor/48x48/apps/kwirlo.png ${SHAREDIR}/icons/hicolor/512x512/apps/kwirlo.png
             ${SHAREDIR}/icons/hicolor/scalable/apps/kwirlo.svg
             ${SHAREDIR}/man/man6/kwirlo.6.gz ${SHAREDIR}/doc/kwirlo/copyright)
  if(NOT EXISTS "${usr}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

function(check_installed root expected_status out_var)
  execute_process(COMMAND "${root}/usr/${BINDIR}/kwirlo" --check RESULT_VARIABLE status OUTPUT_VARIABLE out)
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "${root}: kwirlo --check: status ${status}, expected ${expected_status}\n${out}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

check_installed("${kept}" 0 out)
if(NOT out STREQUAL "")
  message(FATAL_ERROR "installed kwirlo --check found problems:\n${out}")
endif()
# With the data folder away, every asset it checked is missing, each one a
# file of that folder.
file(RENAME "${usr}/${DATADIR}" "${ROOT}/data-away")
check_installed("${kept}" 1 out)
string(REGEX MATCHALL "[^\n]+" lines "${out}")
set(named 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^kwirlo: missing asset (assets/.+)$" OR NOT EXISTS "${ROOT}/data-away/${CMAKE_MATCH_1}")
    message(FATAL_ERROR "with its data folder away, --check said: ${line}\n${out}")
  endif()
  math(EXPR named "${named} + 1")
endforeach()
file(RENAME "${ROOT}/data-away" "${usr}/${DATADIR}")
if(named EQUAL 0)
  message(FATAL_ERROR "with its data folder away, --check named nothing")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${BUILD_DIR} -DPREFIX=/usr -DDESTDIR=${removed}
                        -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
                RESULT_VARIABLE status OUTPUT_QUIET)
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${removed}" "${removed}/*")
set(expected usr usr/${SHAREDIR} usr/${SHAREDIR}/applications usr/${SHAREDIR}/applications/other.desktop)
list(SORT left)
list(SORT expected)
if(NOT status EQUAL 0 OR NOT left STREQUAL expected)
  message(FATAL_ERROR "uninstall: status ${status}; left ${left}, expected only ${expected}")
endif()
check_installed("${kept}" 0 out)
if(NOT out STREQUAL "")
  message(FATAL_ERROR "uninstalling one root broke the other:\n${out}")
endif()
