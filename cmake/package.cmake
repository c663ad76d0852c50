# make package: kwirlo_<version>_<arch>.deb with CPack, from what `make install`
# installs, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kwirlo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kwirlo authors")
set(CPACK_PACKAGE_CONTACT "The Kwirlo authors <maintainers@users.noreply.c-seed-587b6dc3.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait arcade puzzle game with three slingshot buttons")
# CPack puts the summary on the first line and indents this under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Pull a red, yellow or blue slingshot button under a walled arena and let the
ball fly: it pops the targets of its own colour and bounces off everything
else. Thirty levels add wall tubes that repaint, targets with hit points, a
black hole, merging spiked targets and mixed colours; coins buy power-ups.
In English, Simplified Chinese and Traditional Chinese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kwirlo.example/")
# dpkg-shlibdeps works out the libraries (SDL2 and its image, font and sound
# parts, fmt, the C++ runtime) from the binary itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)

find_program(DPKG_DEB dpkg-deb)
if(DPKG_DEB AND NOT KWIRLO_SANITIZE)
  # A package of the sanitizer build would be of no use to anyone.
  add_test(NAME install.package_builds_and_lists
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DOUT=${CMAKE_BINARY_DIR}/package-check
            -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_LIST_DIR}/package_check.cmake)
  set_tests_properties(install.package_builds_and_lists PROPERTIES RESOURCE_LOCK kwirlo_install_dir)
endif()
