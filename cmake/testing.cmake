# SPDX-License-Identifier: MIT
# The tests, the benchmarks, the fuzzers and the probe, with the libraries
# only they use (built when BUILD_TESTING is on).
find_package(nlohmann_json REQUIRED)
find_package(GTest REQUIRED)
enable_testing()

# Tests and the probe: SDL's software renderer into memory, a clock that
# moves only when told, recorded sound.
kwirlo_glob(KWIRLO_PLATFORM_HEADLESS_SOURCES src/platform/headless)
add_library(kwirlo_platform_headless STATIC ${KWIRLO_PLATFORM_HEADLESS_SOURCES})
target_link_libraries(kwirlo_platform_headless PUBLIC kwirlo_platform_sdl)

# ---- The probe: the state as JSON (no SDL: other front ends report it from
# the same code) and the scripted runner shared by the probe, tests, benchmarks.
add_library(kwirlo_dump STATIC app/dump_state.cpp)
target_include_directories(kwirlo_dump PUBLIC ${CMAKE_SOURCE_DIR}/app)
target_link_libraries(kwirlo_dump PUBLIC kwirlo_game nlohmann_json::nlohmann_json)
kwirlo_sdl_free(kwirlo_dump)

add_library(kwirlo_probe_runner STATIC
  app/probe_runner.cpp app/probe_commands.cpp app/probe_numbers.cpp app/wav_writer.cpp)
target_include_directories(kwirlo_probe_runner PUBLIC ${CMAKE_SOURCE_DIR}/app)
target_link_libraries(kwirlo_probe_runner PUBLIC kwirlo_dump kwirlo_platform_headless)

add_executable(kwirlo-probe app/kwirlo_probe.cpp)
target_link_libraries(kwirlo-probe PRIVATE kwirlo_probe_runner)

# ---- Tests.
file(GLOB KWIRLO_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
add_executable(kwirlo-tests ${KWIRLO_TEST_SOURCES} ${CMAKE_SOURCE_DIR}/app/command_line.cpp)
target_include_directories(kwirlo-tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/app
                           ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(kwirlo-tests PRIVATE kwirlo_probe_runner GTest::gtest GTest::gtest_main GTest::gmock)
target_compile_definitions(kwirlo-tests PRIVATE
  KWIRLO_SOURCE_DATA_DIR="${CMAKE_SOURCE_DIR}"
  KWIRLO_PROBE_PATH="$<TARGET_FILE:kwirlo-probe>"
  KWIRLO_GAME_PATH="$<TARGET_FILE:kwirlo>"
  KWIRLO_INSTALL_BINDIR="${KWIRLO_INSTALL_BINDIR}"
  KWIRLO_INSTALL_DATADIR="${KWIRLO_INSTALL_DATADIR}")
include(GoogleTest)
gtest_discover_tests(kwirlo-tests DISCOVERY_TIMEOUT 60)

# The fence itself: a file of the core that includes SDL must not compile.
foreach(check includes_sdl includes_sdl2_prefixed)
  add_library(kwirlo_fence_${check} OBJECT EXCLUDE_FROM_ALL tests/sdl_fence/${check}.cpp)
  kwirlo_sdl_free(kwirlo_fence_${check})
  add_test(NAME sdl_fence.${check}
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target kwirlo_fence_${check})
  set_tests_properties(sdl_fence.${check} PROPERTIES
    PASS_REGULAR_EXPRESSION "SDL is not available to the game core")
endforeach()

include(cmake/install_tests.cmake)
include(cmake/package_tests.cmake)

# ---- Benchmarks and fuzzers.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  file(GLOB KWIRLO_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  if(KWIRLO_BENCH_SOURCES)
    add_executable(kwirlo-bench ${KWIRLO_BENCH_SOURCES})
    target_link_libraries(kwirlo-bench PRIVATE kwirlo_probe_runner benchmark::benchmark benchmark::benchmark_main)
  endif()
endif()

if(KWIRLO_FUZZ)
  add_subdirectory(fuzz)
endif()
