# SPDX-License-Identifier: MIT
# Checks of make install and make uninstall, on installs into scratch roots.
set(KWIRLO_INSTALL_CHECK_DIR ${CMAKE_BINARY_DIR}/install-check)
add_test(NAME install.into_destdir
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DROOT=${KWIRLO_INSTALL_CHECK_DIR}
          -DBINDIR=${KWIRLO_INSTALL_BINDIR} -DDATADIR=${KWIRLO_INSTALL_DATADIR} -DSHAREDIR=${CMAKE_INSTALL_DATADIR}
          -DAPP_ID=${KWIRLO_APP_ID} -P ${CMAKE_CURRENT_LIST_DIR}/install_check.cmake)
set_tests_properties(install.into_destdir PROPERTIES FIXTURES_SETUP kwirlo_installed RESOURCE_LOCK kwirlo_install_dir)
# make deps installs both validators, so neither check is ever left out.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(APPSTREAMCLI appstreamcli REQUIRED)
set(installed ${KWIRLO_INSTALL_CHECK_DIR}/kept/usr)
add_test(NAME install.desktop_file_validates
  COMMAND ${DESKTOP_FILE_VALIDATE} ${installed}/${CMAKE_INSTALL_DATADIR}/applications/${KWIRLO_APP_ID}.desktop)
add_test(NAME install.metainfo_validates
  COMMAND ${APPSTREAMCLI} validate --no-net --pedantic
          ${installed}/${CMAKE_INSTALL_DATADIR}/metainfo/${KWIRLO_APP_ID}.metainfo.xml)
set_tests_properties(install.desktop_file_validates install.metainfo_validates PROPERTIES
  FIXTURES_REQUIRED kwirlo_installed RESOURCE_LOCK kwirlo_install_dir)
