# SPDX-License-Identifier: MIT
# The suite for Windows, run through Wine: `make windows-test` builds it and
# runs it with CTest (tools/windows/smoke.sh gives Wine a fresh prefix).
# Not built by `all`: `make windows` makes the game alone.
enable_testing()
find_program(KWIRLO_WINE NAMES wine64 wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_SOURCE_DIR}/wine-run.sh)

file(GLOB KWIRLO_TEST_SOURCES CONFIGURE_DEPENDS ${KWIRLO_ROOT}/tests/*.cpp)
add_executable(kwirlo-tests EXCLUDE_FROM_ALL ${KWIRLO_TEST_SOURCES} ${KWIRLO_ROOT}/app/command_line.cpp)
target_include_directories(kwirlo-tests PRIVATE ${KWIRLO_ROOT}/tests ${KWIRLO_ROOT}/app ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(kwirlo-tests PRIVATE kwirlo_probe_runner GTest::gtest GTest::gtest_main GTest::gmock)
target_compile_definitions(kwirlo-tests PRIVATE
  KWIRLO_SOURCE_DATA_DIR="${KWIRLO_ROOT}"
  KWIRLO_PROBE_PATH="$<TARGET_FILE:kwirlo-probe>"
  KWIRLO_GAME_PATH="$<TARGET_FILE:kwirlo>"
  KWIRLO_INSTALL_BINDIR="${KWIRLO_WINDOWS_BINDIR}" KWIRLO_INSTALL_DATADIR="${KWIRLO_WINDOWS_DATADIR}")
add_dependencies(kwirlo-tests kwirlo kwirlo-probe kwirlo_assets)

# Cases that cannot mean anything on Windows, each with its reason:
#  - a missing display: Windows always has its window system, there is no
#    DISPLAY to take away;
#  - the data folder from HOME and XDG_DATA_HOME: Windows' comes from the
#    shell's folder for application data, not from the environment.
#  - a progress file that is a symbolic link: making one needs rights a
#    player does not have on Windows, and Wine makes none at all;
#  - a disk that fills up in the middle of a write: made on POSIX with a
#    limit on file sizes, which Windows does not have (DiskFull there says so).
set(KWIRLO_WINDOWS_SKIPPED
  InstalledBinary.NoDisplayIsOneClearLineAndExitStatusOne
  UserDataDir.NoHomeOrAnUnusableOneGivesNoFolderAndAReason
  UserDataDir.AnEmptyXdgDataHomeGivesTheDefaultUnderHome
  DirFileStoreTest.ASymlinkedFileIsReplacedWhereTheLinkEnds
  DirFileStoreTest.FailedSaveLeavesTheOldFileByteIdenticalAndNoTemporary
  ProgressTest.AFailedWriteLeavesTheOldFileAndPlayGoesOn)
list(JOIN KWIRLO_WINDOWS_SKIPPED ":" skipped)
include(GoogleTest)
gtest_discover_tests(kwirlo-tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
  TEST_FILTER "-${skipped}"
  PROPERTIES ENVIRONMENT "SDL_RENDER_DRIVER=software")

# Checked on the build machine itself, no Wine needed.
find_program(KWIRLO_OBJDUMP NAMES ${KWIRLO_MINGW}-objdump REQUIRED)
add_test(NAME windows.binary_imports_only_system_dlls_and_has_a_version
  COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:kwirlo> -DOBJDUMP=${KWIRLO_OBJDUMP} -DVERSION=${PROJECT_VERSION}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/check_binary.cmake)
