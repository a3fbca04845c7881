# Where the committed pictures live, and the check that they still match the
# script that draws them, with the build's Python (Debian's, with PIL); it runs on the Linux
# host build.
set(SWITCHER_PICTURES_DIR "${CMAKE_SOURCE_DIR}/assets/pictures")

if(SWITCHER_NATIVE)
  add_test(NAME pictures
           COMMAND "${Python3_EXECUTABLE}" ${CMAKE_SOURCE_DIR}/tests/assets/pictures_test.py)
endif()
