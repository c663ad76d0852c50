# SPDX-License-Identifier: MIT
# The Debian packages, built from a clean copy of the tree with debian/ and
# inspected: lintian, the unpacked files, the game run from them. The build
# compiles the game once more (its own tests are left out: this suite is
# them), so it reserves the four jobs it uses. A sanitizer or fuzzer build
# would only build the same packages once more.
if(KWIRLO_SANITIZE OR KWIRLO_FUZZ)
  set(package_checks_default OFF)
else()
  set(package_checks_default ON)
endif()
option(KWIRLO_PACKAGE_CHECKS "Build and check the Debian packages in the suite" ${package_checks_default})
if(KWIRLO_PACKAGE_CHECKS)
  foreach(tool dpkg-buildpackage lintian appstreamcli desktop-file-validate readelf git)
    find_program(found_${tool} ${tool} REQUIRED)
  endforeach()
  set(deb_out ${CMAKE_BINARY_DIR}/deb-check)
  add_test(NAME package.debian_build
    COMMAND env JOBS=4 DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=nocheck
            bash ${CMAKE_SOURCE_DIR}/tools/packaging/build-deb.sh ${CMAKE_SOURCE_DIR} ${deb_out})
  set_tests_properties(package.debian_build PROPERTIES FIXTURES_SETUP kwirlo_debs PROCESSORS 4 TIMEOUT 1500)
  foreach(check lintian tree)
    add_test(NAME package.${check}
      COMMAND bash ${CMAKE_SOURCE_DIR}/tools/packaging/check-deb.sh ${check} ${deb_out})
    set_tests_properties(package.${check} PROPERTIES FIXTURES_REQUIRED kwirlo_debs RESOURCE_LOCK kwirlo_debs)
  endforeach()
endif()
