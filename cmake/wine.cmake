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
# Both take the fixture "wine" and the lock "display": the screen, the pointer and the
# keyboard focus are one, so two such tests never run at once. Without SWITCHER_WINE_TESTS
# the functions register nothing.
include_guard(GLOBAL)

get_filename_component(SWITCHER_HARNESS_DIR "${CMAKE_CURRENT_LIST_DIR}/../tests/harness" ABSOLUTE)

if(SWITCHER_WINE_TESTS)
  find_program(SWITCHER_BASH bash REQUIRED)
  # Making the prefix the first time takes a while; later runs only start two servers.
  add_test(NAME wine_up COMMAND "${SWITCHER_BASH}" "${SWITCHER_HARNESS_DIR}/up.sh" "${CMAKE_BINARY_DIR}")
  set_tests_properties(wine_up PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
  add_test(NAME wine_down COMMAND "${SWITCHER_BASH}" "${SWITCHER_HARNESS_DIR}/down.sh" "${CMAKE_BINARY_DIR}")
  set_tests_properties(wine_down PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
endif()

function(_switcher_wine_test_properties name)
  set_tests_properties("${name}" PROPERTIES
    FIXTURES_REQUIRED wine
    RESOURCE_LOCK display
    TIMEOUT 300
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
  _switcher_wine_test_properties("${arg_NAME}")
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
  _switcher_wine_test_properties("${arg_NAME}")
endfunction()
