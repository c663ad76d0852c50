# SPDX-License-Identifier: MIT
# The version, the install layout, `make install` and `make uninstall`.
include(GNUInstallDirs)

configure_file(${CMAKE_CURRENT_LIST_DIR}/kwirlo_version.h.in ${CMAKE_BINARY_DIR}/generated/kwirlo_version.h @ONLY)
# The settings panel shows it too.
target_include_directories(kwirlo_game PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_include_directories(kwirlo PRIVATE ${CMAKE_BINARY_DIR}/generated ${CMAKE_SOURCE_DIR}/app)

# ---- The layout, said once for make install, make package and debian/: the
# games layout, <prefix>/games/kwirlo with its assets in
# <prefix>/share/games/kwirlo. The binary knows only the way from its own
# folder to its data, so it runs from any prefix, and two builds of the same
# source give the same bytes wherever they were built.
set(KWIRLO_INSTALL_BINDIR games CACHE STRING "Folder of the game's binary, under the prefix")
set(KWIRLO_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/games/kwirlo CACHE STRING
    "Folder of the game's assets, under the prefix")
if(IS_ABSOLUTE "${KWIRLO_INSTALL_DATADIR}")
  set(data_from_binary "${KWIRLO_INSTALL_DATADIR}")
else()
  file(RELATIVE_PATH data_from_binary /prefix/${KWIRLO_INSTALL_BINDIR} /prefix/${KWIRLO_INSTALL_DATADIR})
endif()
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/sdl/data_dir.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS KWIRLO_DATA_FROM_BINARY="${data_from_binary}")

# ---- What the desktop and the software centres read about the game. The
# AppStream id names the desktop entry and the metadata file alike.
set(KWIRLO_APP_ID io.kwirlo.Kwirlo)
set(KWIRLO_PROJECT_LICENSE "MIT AND GPL-2.0-or-later WITH Font-exception-2.0")
configure_file(${CMAKE_SOURCE_DIR}/packaging/${KWIRLO_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${KWIRLO_APP_ID}.metainfo.xml @ONLY)
# Man pages are installed compressed, without a name or time in the header.
set(man_gz ${CMAKE_BINARY_DIR}/packaging/kwirlo.6.gz)
add_custom_command(OUTPUT ${man_gz}
  COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/kwirlo.6 > ${man_gz}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/kwirlo.6 VERBATIM)
add_custom_target(kwirlo_man ALL DEPENDS ${man_gz})

# Two parts, as Debian's packages divide them: `game` (the binary and what
# names it) and `data` (all that is the same on every architecture).
install(TARGETS kwirlo RUNTIME DESTINATION ${KWIRLO_INSTALL_BINDIR} COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${KWIRLO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${KWIRLO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES ${man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${KWIRLO_INSTALL_DATADIR}/assets COMPONENT data
        FILES_MATCHING PATTERN "*.png" PATTERN "*.otf" PATTERN "*.ogg" PATTERN "*.mp3"
        PATTERN "fusion_pixel.*")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/packaging/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        COMPONENT data)
