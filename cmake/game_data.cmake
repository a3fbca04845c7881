# The game-folder data (archive lists and vosqenta.zip) as the library `game_data`; the zip is
# generated from its row table at build time, so the table stays the one place to edit it.
# Included by the top-level CMakeLists.txt after Python3_EXECUTABLE is known.

get_filename_component(GAME_DATA_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(GAME_DATA_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
set(GAME_DATA_SCRIPT "${GAME_DATA_ROOT}/assets/archive/make_archive.py")
set(GAME_DATA_TABLE "${GAME_DATA_ROOT}/assets/archive/entries.tsv")
set(GAME_DATA_ARCHIVE_CPP "${GAME_DATA_GENERATED_DIR}/interface_archive.cpp")
set(GAME_DATA_ARCHIVE_ZIP "${GAME_DATA_GENERATED_DIR}/vosqenta.zip")

if(NOT Python3_EXECUTABLE)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
endif()

add_custom_command(
  OUTPUT "${GAME_DATA_ARCHIVE_CPP}" "${GAME_DATA_ARCHIVE_ZIP}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${GAME_DATA_GENERATED_DIR}"
  COMMAND "${Python3_EXECUTABLE}" "${GAME_DATA_SCRIPT}" --table "${GAME_DATA_TABLE}"
          "${GAME_DATA_ARCHIVE_ZIP}" "${GAME_DATA_ARCHIVE_CPP}"
  DEPENDS "${GAME_DATA_SCRIPT}" "${GAME_DATA_TABLE}"
  COMMENT "Making vosqenta.zip from assets/archive/entries.tsv"
  VERBATIM)

add_library(game_data STATIC
  "${GAME_DATA_ROOT}/switcher/game_data.cpp"
  "${GAME_DATA_ROOT}/switcher/game_data.h"
  "${GAME_DATA_ARCHIVE_CPP}")
target_include_directories(game_data PUBLIC "${GAME_DATA_ROOT}")
target_compile_features(game_data PUBLIC cxx_std_17)

if(SWITCHER_NATIVE)
  find_package(ZLIB REQUIRED)
  include(GoogleTest)

  # zlib here is only the test's independent inflater; the program itself never inflates.
  add_executable(game_data_test "${GAME_DATA_ROOT}/tests/native/game_data_test.cpp")
  target_link_libraries(game_data_test PRIVATE game_data GTest::gtest_main ZLIB::ZLIB)
  gtest_discover_tests(game_data_test)

  # The archive must open in readers we did not write: Python's zipfile always, Info-ZIP's
  # unzip/zipinfo when the host has it.
  find_program(GAME_DATA_UNZIP unzip)
  set(game_data_reader_args "${GAME_DATA_ARCHIVE_ZIP}")
  if(GAME_DATA_UNZIP)
    list(APPEND game_data_reader_args --unzip "${GAME_DATA_UNZIP}")
  else()
    message(WARNING "unzip not found: game_data_readers checks the archive with Python's zipfile only")
  endif()
  # The zip is a by-product of game_data's build, so the test needs no target of its own.
  add_test(NAME game_data_readers
    COMMAND "${Python3_EXECUTABLE}" "${GAME_DATA_ROOT}/tests/readers/check_archive.py"
            ${game_data_reader_args})
endif()
