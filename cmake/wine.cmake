# Registers the tests that run Windows exes under Wine: in-process test exes and end-to-end
# scripts that drive the real program on the harness's Xvfb. One wine_up / wine_down
# fixture per build folder starts and stops Xvfb and a persistent wineserver around them.
#
#   switcher_add_wine_test(NAME <name> TARGET <exe target> [ARGS <arg>...])
#       runs the target's exe under Wine; the test passes when it exits with 0
#   switcher_add_e2e_test(NAME <name> SCRIPT <path.sh> TARGET <exe target>)
#       runs `bash <script> <build dir> <exe>`; the script sources tests/harness/e2e-lib.sh
#       ($SWITCHER_HARNESS_DIR names its folder)
#
# The build folder's Wine flavour follows its processor: the 64-bit build runs under the
# system's wine64 ("x64": fixture "wine", lock "display"); the shipped 32-bit exe under the
# emulated 32-bit Wine ("i686": fixture "wine_i686", lock "display_i686", set-up and clean-up
# named i686.wine_up and i686.wine_down, every test also labelled i686). In-process tests are
# labelled wine, scripts e2e, the set-up and clean-up harness. Each flavour has its own Xvfb,
# so their tests may run side by side; within one, the screen, the pointer and the keyboard
# focus are one, so two tests never run at once.
# Without SWITCHER_WINE_TESTS the functions register nothing.
include_guard(GLOBAL)

get_filename_component(SWITCHER_HARNESS_DIR "${CMAKE_CURRENT_LIST_DIR}/../tests/harness" ABSOLUTE)

if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  set(SWITCHER_WINE_FLAVOUR i686)
  set(_switcher_wine_fixture wine_i686)
  set(_switcher_wine_lock display_i686)
  set(_switcher_wine_prefix "i686.")
  set(_switcher_wine_labels i686)
else()
  set(SWITCHER_WINE_FLAVOUR x64)
  set(_switcher_wine_fixture wine)
  set(_switcher_wine_lock display)
  set(_switcher_wine_prefix "")
  set(_switcher_wine_labels)
endif()
# The harness reads the flavour from here, so a script run by hand picks the right Wine too.
file(WRITE "${CMAKE_BINARY_DIR}/wine-flavour" "${SWITCHER_WINE_FLAVOUR}\n")

if(SWITCHER_WINE_TESTS)
  find_program(SWITCHER_BASH bash REQUIRED)
  set(_switcher_harness_labels harness ${_switcher_wine_labels})
  # Making the prefix the first time takes a while; later runs only start two servers.
  add_test(NAME ${_switcher_wine_prefix}wine_up
           COMMAND "${SWITCHER_BASH}" "${SWITCHER_HARNESS_DIR}/up.sh" "${CMAKE_BINARY_DIR}")
  set_tests_properties(${_switcher_wine_prefix}wine_up PROPERTIES
    FIXTURES_SETUP ${_switcher_wine_fixture} TIMEOUT 300 LABELS "${_switcher_harness_labels}")
  add_test(NAME ${_switcher_wine_prefix}wine_down
           COMMAND "${SWITCHER_BASH}" "${SWITCHER_HARNESS_DIR}/down.sh" "${CMAKE_BINARY_DIR}")
  set_tests_properties(${_switcher_wine_prefix}wine_down PROPERTIES
    FIXTURES_CLEANUP ${_switcher_wine_fixture} TIMEOUT 60 LABELS "${_switcher_harness_labels}")
endif()

function(_switcher_wine_test_properties name label)
  set(labels ${label} ${_switcher_wine_labels})
  set_tests_properties("${name}" PROPERTIES
    FIXTURES_REQUIRED ${_switcher_wine_fixture}
    RESOURCE_LOCK ${_switcher_wine_lock}
    TIMEOUT 300
    LABELS "${labels}"
    ENVIRONMENT "SWITCHER_BUILD_DIR=${CMAKE_BINARY_DIR};SWITCHER_HARNESS_DIR=${SWITCHER_HARNESS_DIR}")
endfunction()

function(switcher_add_wine_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TARGET" "ARGS")
  if(NOT arg_NAME OR NOT arg_TARGET OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "switcher_add_wine_test(NAME <name> TARGET <target> [ARGS ...])")
  endif()
  if(NOT SWITCHER_WINE_TESTS)
    return()
  endif()
  add_test(NAME "${arg_NAME}"
    COMMAND "${SWITCHER_BASH}" "${SWITCHER_HARNESS_DIR}/wine-run.sh" "${CMAKE_BINARY_DIR}"
            "$<TARGET_FILE:${arg_TARGET}>" ${arg_ARGS})
  _switcher_wine_test_properties("${arg_NAME}" wine)
endfunction()

function(switcher_add_e2e_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;SCRIPT;TARGET" "")
  if(NOT arg_NAME OR NOT arg_SCRIPT OR NOT arg_TARGET OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "switcher_add_e2e_test(NAME <name> SCRIPT <path.sh> TARGET <target>)")
  endif()
  if(NOT SWITCHER_WINE_TESTS)
    return()
  endif()
  get_filename_component(script "${arg_SCRIPT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  add_test(NAME "${arg_NAME}"
    COMMAND "${SWITCHER_BASH}" "${script}" "${CMAKE_BINARY_DIR}" "$<TARGET_FILE:${arg_TARGET}>")
  _switcher_wine_test_properties("${arg_NAME}" e2e)
endfunction()
