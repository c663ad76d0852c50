# Installs the build into a scratch DESTDIR with the prefix /usr, as a
# package would, and runs the installed game's --check there: it must find
# every asset, and it must be the installed ones it looks at (one taken away
# is named). Then uninstalls and expects nothing of ours left.
file(REMOVE_RECURSE "${DESTDIR}")
set(ENV{DESTDIR} "${DESTDIR}")
get_filename_component(scratch "${DESTDIR}" DIRECTORY)
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix /usr
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install failed: ${status}")
endif()
set(root "${DESTDIR}/usr")
foreach(file ${BINDIR}/kwirlo ${DATADIR}/kwirlo/assets/fonts/fusion_pixel.otf
             ${DATADIR}/kwirlo/assets/ui/frame_console.png ${DATADIR}/kwirlo/assets/audio/menu_bgm.ogg
             ${DATADIR}/applications/kwirlo.desktop ${DATADIR}/metainfo/kwirlo.metainfo.xml
             ${DATADIR}/icons/hicolor/48x48/apps/kwirlo.png ${DATADIR}/icons/hicolor/64x64/apps/kwirlo.png
             ${DATADIR}/icons/hicolor/128x128/apps/kwirlo.png ${DATADIR}/icons/hicolor/256x256/apps/kwirlo.png
             ${DATADIR}/icons/hicolor/512x512/apps/kwirlo.png ${DATADIR}/icons/hicolor/scalable/apps/kwirlo.svg
             ${DATADIR}/man/man6/kwirlo.6 ${DATADIR}/doc/kwirlo/copyright)
  if(NOT EXISTS "${root}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

execute_process(COMMAND "${root}/${BINDIR}/kwirlo" --check RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "installed kwirlo --check: status ${status}\n${out}")
endif()
file(RENAME "${root}/${DATADIR}/kwirlo/assets/ui/card.png" "${DESTDIR}/card.png")
execute_process(COMMAND "${root}/${BINDIR}/kwirlo" --check RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 1 OR NOT out STREQUAL "kwirlo: missing asset assets/ui/card.png\n")
  message(FATAL_ERROR "installed kwirlo --check without card.png: status ${status}\n${out}")
endif()
file(RENAME "${DESTDIR}/card.png" "${root}/${DATADIR}/kwirlo/assets/ui/card.png")

# Uninstall from the manifest as `make install` keeps it (DESTDIR in front),
# and see that it leaves nothing of ours.
set(list "${scratch}/install-check-files.txt")
file(STRINGS "${BUILD_DIR}/install_manifest.txt" installed)
list(TRANSFORM installed PREPEND "${DESTDIR}")
list(JOIN installed "\n" installed)
file(WRITE "${list}" "${installed}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${list} -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
                RESULT_VARIABLE status OUTPUT_QUIET)
file(GLOB_RECURSE left LIST_DIRECTORIES false "${DESTDIR}/*")
if(NOT status EQUAL 0 OR left OR EXISTS "${root}/${DATADIR}/kwirlo")
  message(FATAL_ERROR "uninstall left: ${left}")
endif()
# Installed again for the validators that follow.
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix /usr
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "second install failed: ${status}")
endif()
