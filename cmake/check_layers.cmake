# The run time sits at the bottom: the kit, the fakes, the program and the tests build on it,
# never the other way round. Run with `cmake -DSOURCE_DIR=<repo> -P check_layers.cmake`; it
# fails naming each include in the run time (every file under platform/runtime, at any depth)
# that reaches a layer above it. The exe's own start, where the run time meets the program,
# lives with the program (switcher/entry).
file(GLOB_RECURSE runtime_files "${SOURCE_DIR}/platform/runtime/*")
if(NOT runtime_files)
  message(FATAL_ERROR "no files under ${SOURCE_DIR}/platform/runtime: wrong SOURCE_DIR?")
endif()
set(wrong "")
foreach(f ${runtime_files})
  file(STRINGS "${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    if(line MATCHES "\"(platform/kit|platform/fake|switcher|tests|bench)/")
      file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
      string(APPEND wrong "\n  ${rel}: ${line}")
    endif()
  endforeach()
endforeach()
if(wrong)
  message(FATAL_ERROR "platform/runtime includes from a layer above it:${wrong}")
endif()
