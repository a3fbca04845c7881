# The benchmark's two extra Windows programs, which bench/run.sh builds by name; a plain build
# leaves them out. Included by cmake/windows.cmake once the program's own targets exist.
#
#   bench_floor   the bare static Win32 program the tool is measured against
#   bench_probe   the tool with a pump that reports the skin's repaint count (never shipped)
#
# Also the Wine soak's time limit: 2,000 real windows opened and closed under Wine take a
# minute, longer than wine-run.sh gives a test exe by default.
include_guard(GLOBAL)

add_executable(bench_floor WIN32 EXCLUDE_FROM_ALL "${CMAKE_SOURCE_DIR}/bench/floor_win.cpp")
target_link_libraries(bench_floor PRIVATE -s)

add_executable(bench_probe WIN32 EXCLUDE_FROM_ALL "${CMAKE_SOURCE_DIR}/bench/probe_win.cpp"
               "${CMAKE_SOURCE_DIR}/switcher/entry/resources.rc")
target_include_directories(bench_probe PRIVATE "${CMAKE_BINARY_DIR}/generated")
target_link_libraries(bench_probe PRIVATE switcher_logic platform_win -s)

if(TEST wine.soak_test)
  set_property(TEST wine.soak_test APPEND PROPERTY ENVIRONMENT "SWITCHER_WINE_TIMEOUT=240")
endif()
