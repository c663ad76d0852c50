# The version, the window binary's command line, `make install` and its checks.

configure_file(${CMAKE_CURRENT_LIST_DIR}/kwirlo_version.h.in ${CMAKE_BINARY_DIR}/generated/kwirlo_version.h @ONLY)
foreach(target kwirlo kwirlo-tests)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated ${CMAKE_SOURCE_DIR}/app)
endforeach()

target_sources(kwirlo PRIVATE ${CMAKE_SOURCE_DIR}/app/command_line.cpp)
target_sources(kwirlo-tests PRIVATE ${CMAKE_SOURCE_DIR}/app/command_line.cpp)
target_compile_definitions(kwirlo-tests PRIVATE KWIRLO_GAME_PATH="$<TARGET_FILE:kwirlo>")
