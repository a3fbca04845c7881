# Where the committed pictures live, and the check that they still match the
# script that draws them. The check needs Debian's Python with PIL, so it only
# runs on the Linux host build; building the program itself needs no PIL.
set(SWITCHER_PICTURES_DIR "${CMAKE_SOURCE_DIR}/assets/pictures")

if(SWITCHER_NATIVE)
  add_test(NAME pictures
           COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/assets/pictures_test.py)
endif()
