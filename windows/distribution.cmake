# SPDX-License-Identifier: MIT
# What a Windows player downloads: the game's folder (kwirlo.exe stripped, the
# assets, the licences: the game's and the font's) as Kwirlo-<version>-win64.zip, and the same files in a
# 64-bit NSIS installer, Kwirlo-<version>-setup.exe. Both are made by `all`.
find_program(KWIRLO_STRIP NAMES ${KWIRLO_MINGW}-strip REQUIRED)
find_program(KWIRLO_ZIP zip REQUIRED)
find_program(KWIRLO_MAKENSIS makensis REQUIRED)

set(KWIRLO_DIST_NAME Kwirlo-${PROJECT_VERSION})
set(KWIRLO_STAGE ${CMAKE_BINARY_DIR}/${KWIRLO_DIST_NAME})
set(KWIRLO_ZIP_FILE ${CMAKE_BINARY_DIR}/${KWIRLO_DIST_NAME}-win64.zip)
set(KWIRLO_SETUP_FILE ${CMAKE_BINARY_DIR}/${KWIRLO_DIST_NAME}-setup.exe)

# Every file of the game's folder, relative to it; the installer installs and
# removes exactly these, never a folder's other contents.
set(KWIRLO_DIST_FILES kwirlo.exe LICENSE.txt ${KWIRLO_ASSET_SOURCES})
set(KWIRLO_STAGED)
foreach(file ${KWIRLO_DIST_FILES})
  list(APPEND KWIRLO_STAGED ${KWIRLO_STAGE}/${file})
endforeach()

add_custom_command(OUTPUT ${KWIRLO_STAGED}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${KWIRLO_STAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KWIRLO_STAGE}
  COMMAND ${KWIRLO_STRIP} -o ${KWIRLO_STAGE}/kwirlo.exe $<TARGET_FILE:kwirlo>
  COMMAND ${CMAKE_COMMAND} -E copy ${KWIRLO_ROOT}/LICENSE ${KWIRLO_STAGE}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_BINARY_DIR}/assets ${KWIRLO_STAGE}/assets
  DEPENDS kwirlo ${KWIRLO_ASSET_COPIES} ${KWIRLO_ROOT}/LICENSE
  COMMENT "Putting the game's folder together"
  VERBATIM)

add_custom_command(OUTPUT ${KWIRLO_ZIP_FILE}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${KWIRLO_ZIP_FILE}
  COMMAND ${KWIRLO_ZIP} -q -X -r ${KWIRLO_ZIP_FILE} ${KWIRLO_DIST_NAME}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS ${KWIRLO_STAGED}
  COMMENT "Zipping ${KWIRLO_DIST_NAME}-win64.zip"
  VERBATIM)

# The installer's lists of what to put where and what to take away.
set(install_lines)
set(uninstall_lines)
set(folders)
foreach(file ${KWIRLO_DIST_FILES})
  get_filename_component(dir ${file} DIRECTORY)
  string(REPLACE "/" "\\" win_file "${file}")
  string(REPLACE "/" "\\" win_dir "${dir}")
  if(dir)
    set(win_dir "\\${win_dir}")
  endif()
  string(APPEND install_lines "  SetOutPath \"$INSTDIR${win_dir}\"\n  File \"/oname=$INSTDIR\\${win_file}\" \"${KWIRLO_STAGE}/${file}\"\n")
  string(APPEND uninstall_lines "  Delete \"$INSTDIR\\${win_file}\"\n")
  while(dir)
    list(APPEND folders ${dir})
    get_filename_component(dir ${dir} DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES folders)
# Deepest first, so that each is empty when its turn comes.
list(SORT folders ORDER DESCENDING)
foreach(dir ${folders})
  string(REPLACE "/" "\\" win_dir "${dir}")
  string(APPEND uninstall_lines "  RMDir \"$INSTDIR\\${win_dir}\"\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/generated/install_files.nsh "${install_lines}")
file(WRITE ${CMAKE_BINARY_DIR}/generated/uninstall_files.nsh "${uninstall_lines}")

set(KWIRLO_NSIS_OUT ${KWIRLO_SETUP_FILE})
set(KWIRLO_NSIS_GENERATED ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/installer.nsi.in ${CMAKE_BINARY_DIR}/generated/installer.nsi @ONLY)
add_custom_command(OUTPUT ${KWIRLO_SETUP_FILE}
  COMMAND ${KWIRLO_MAKENSIS} -V2 -NOCD ${CMAKE_BINARY_DIR}/generated/installer.nsi
  DEPENDS ${KWIRLO_STAGED} ${CMAKE_BINARY_DIR}/generated/installer.nsi ${KWIRLO_ICON_FILE}
  COMMENT "Making ${KWIRLO_DIST_NAME}-setup.exe"
  VERBATIM)

add_custom_target(kwirlo_distribution ALL DEPENDS ${KWIRLO_ZIP_FILE} ${KWIRLO_SETUP_FILE})
