# The version, the window binary's command line, `make install` and its checks.
include(GNUInstallDirs)

configure_file(${CMAKE_CURRENT_LIST_DIR}/kwirlo_version.h.in ${CMAKE_BINARY_DIR}/generated/kwirlo_version.h @ONLY)
# The settings panel shows it too.
target_include_directories(kwirlo_game PRIVATE ${CMAKE_BINARY_DIR}/generated)
foreach(target kwirlo kwirlo-tests)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated ${CMAKE_SOURCE_DIR}/app)
endforeach()

target_sources(kwirlo PRIVATE ${CMAKE_SOURCE_DIR}/app/command_line.cpp)
target_sources(kwirlo-tests PRIVATE ${CMAKE_SOURCE_DIR}/app/command_line.cpp)
target_compile_definitions(kwirlo-tests PRIVATE KWIRLO_GAME_PATH="$<TARGET_FILE:kwirlo>")

# ---- What the desktop and the software centres read about the game.
set(KWIRLO_PROJECT_LICENSE
    "LicenseRef-proprietary AND (OFL-1.1 OR GPL-2.0-or-later WITH Font-exception-2.0)"
    CACHE STRING "SPDX expression for the code and art (first) and the font (the rest)")
set(KWIRLO_SCREENSHOT_BASE "https://kwirlo.example/screenshots"
    CACHE STRING "Web folder that serves packaging/screenshots/*.png")
configure_file(${CMAKE_SOURCE_DIR}/packaging/kwirlo.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/kwirlo.metainfo.xml @ONLY)

# ---- make install: <prefix>/bin/kwirlo finds its data in ../share/kwirlo.
install(TARGETS kwirlo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kwirlo/assets
        FILES_MATCHING PATTERN "*.png" PATTERN "*.otf" PATTERN "*.ogg" PATTERN "*.mp3"
        PATTERN "fusion_pixel.*")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kwirlo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/packaging/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_BINARY_DIR}/packaging/kwirlo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kwirlo.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# make uninstall: removes what `make install` wrote. CMake's own
# install_manifest.txt is rewritten by every install, cpack's included, and
# holds the paths without DESTDIR; `make install` keeps its own list.
set(KWIRLO_INSTALLED_FILES ${CMAKE_BINARY_DIR}/installed-files.txt)
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${KWIRLO_INSTALLED_FILES} -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  COMMENT "Removing the installed files")

# ---- Checks on an install into a scratch DESTDIR.
set(KWIRLO_INSTALL_CHECK_DIR ${CMAKE_BINARY_DIR}/install-check)
add_test(NAME install.into_destdir
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DDESTDIR=${KWIRLO_INSTALL_CHECK_DIR}
          -DBINDIR=${CMAKE_INSTALL_BINDIR} -DDATADIR=${CMAKE_INSTALL_DATADIR}
          -P ${CMAKE_CURRENT_LIST_DIR}/install_check.cmake)
set_tests_properties(install.into_destdir PROPERTIES FIXTURES_SETUP kwirlo_installed RESOURCE_LOCK kwirlo_install_dir)
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(DESKTOP_FILE_VALIDATE)
  add_test(NAME install.desktop_file_validates
    COMMAND ${DESKTOP_FILE_VALIDATE} ${KWIRLO_INSTALL_CHECK_DIR}/usr/${CMAKE_INSTALL_DATADIR}/applications/kwirlo.desktop)
  set_tests_properties(install.desktop_file_validates PROPERTIES
    FIXTURES_REQUIRED kwirlo_installed RESOURCE_LOCK kwirlo_install_dir)
endif()
if(APPSTREAMCLI)
  add_test(NAME install.metainfo_validates
    COMMAND ${APPSTREAMCLI} validate --no-net
            ${KWIRLO_INSTALL_CHECK_DIR}/usr/${CMAKE_INSTALL_DATADIR}/metainfo/kwirlo.metainfo.xml)
  set_tests_properties(install.metainfo_validates PROPERTIES
    FIXTURES_REQUIRED kwirlo_installed RESOURCE_LOCK kwirlo_install_dir)
endif()
