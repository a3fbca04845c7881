# The Windows layer, the program itself and the tests that run it under Wine.
# Included by the top-level CMakeLists.txt for the MinGW builds.

file(GLOB platform_win_sources CONFIGURE_DEPENDS platform/runtime/*_win.cpp platform/kit/*_win.cpp)
add_library(platform_win STATIC ${platform_win_sources})
target_link_libraries(platform_win PUBLIC runtime_core gdiplus ole32 uuid comctl32)
# stb_image (Debian's libstb-dev) is header-only and portable C: the kit compiles it itself.
target_include_directories(platform_win SYSTEM PRIVATE /usr/include/stb)
# Decoding and scaling sit on the path to the first paint: optimised for speed, not size.
set_source_files_properties("${CMAKE_SOURCE_DIR}/platform/kit/stb_image_win.cpp" PROPERTIES COMPILE_OPTIONS -O2)

# The program: a GUI exe with its icon and manifest; static, so it needs no MinGW DLL.
configure_file(switcher/entry/app.manifest "${CMAKE_BINARY_DIR}/generated/app.manifest" COPYONLY)
configure_file("${SWITCHER_PICTURES_DIR}/program_icon.ico" "${CMAKE_BINARY_DIR}/generated/program_icon.ico" COPYONLY)
add_executable(switcher WIN32 switcher/entry/winmain_win.cpp switcher/entry/resources.rc)
set_target_properties(switcher PROPERTIES OUTPUT_NAME Tarnoviq)
target_include_directories(switcher PRIVATE "${CMAKE_BINARY_DIR}/generated")
set_property(SOURCE switcher/entry/resources.rc APPEND PROPERTY OBJECT_DEPENDS
  "${CMAKE_BINARY_DIR}/generated/app.manifest" "${CMAKE_BINARY_DIR}/generated/program_icon.ico")
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -I${CMAKE_BINARY_DIR}/generated")
# Whole static libraries: the kit's unit makers are reached only through the kind table.
target_link_libraries(switcher PRIVATE switcher_logic platform_win -s)

include(cmake/wine.cmake)

# The static library of the program's code with its own run time, for in-process Wine tests.
# The 64-bit build carries the broad suite: every in-process test and every e2e script.
if(SWITCHER_WINE_TESTS AND SWITCHER_WINE_FLAVOUR STREQUAL "x64")
  file(GLOB wine_test_sources CONFIGURE_DEPENDS tests/wine/*_test.cpp)
  add_library(wine_test_support STATIC tests/wine/support/support_win.cpp)
  target_link_libraries(wine_test_support PUBLIC switcher_logic platform_win GTest::gtest)
  foreach(src ${wine_test_sources})
    get_filename_component(stem "${src}" NAME_WE)
    # With the program's resources, so the window gets its icon as in the real exe.
    add_executable(wine_${stem} "${src}" switcher/entry/resources.rc)
    target_include_directories(wine_${stem} PRIVATE "${CMAKE_BINARY_DIR}/generated")
    # Console exes: gtest prints to the terminal wine runs them in.
    target_link_libraries(wine_${stem} PRIVATE wine_test_support GTest::gtest_main)
    switcher_add_wine_test(NAME wine.${stem} TARGET wine_${stem})
  endforeach()
  # The lock's test asks Windows for the mutex type's generic mapping (NtQueryObject).
  target_link_libraries(wine_lock_test PRIVATE ntdll)

  file(GLOB e2e_scripts CONFIGURE_DEPENDS tests/e2e/*.sh)
  foreach(script ${e2e_scripts})
    get_filename_component(stem "${script}" NAME_WE)
    switcher_add_e2e_test(NAME e2e.${stem} SCRIPT "${script}" TARGET switcher)
  endforeach()
endif()

# The shipped 32-bit exe: its form, and the e2e scripts on what differs from the 64-bit build
# (the registry's views, the 32-bit run time, GDI+ and Win32 structures), run under 32-bit Wine
# emulated by qemu, seconds per start: few scripts, each a whole user's path.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  find_program(SWITCHER_OBJDUMP NAMES i686-w64-mingw32-objdump REQUIRED)
  add_test(NAME shipped_exe COMMAND bash "${CMAKE_SOURCE_DIR}/tests/shipped/check_exe.sh"
           "$<TARGET_FILE:switcher>" "${SWITCHER_OBJDUMP}")
  set_tests_properties(shipped_exe PROPERTIES LABELS i686)
  if(SWITCHER_WINE_TESTS)
    foreach(stem window install_path switching)
      switcher_add_e2e_test(NAME i686.${stem} SCRIPT "${CMAKE_SOURCE_DIR}/tests/e2e/${stem}.sh" TARGET switcher)
    endforeach()
  endif()
endif()

# The benchmark's floor and probe programs (built only by bench/run.sh) and the soak's time limit.
include(cmake/bench.cmake)
