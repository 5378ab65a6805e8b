# The variants of the Try items: every item of every module's source, made
# by the packer (vzt_pack --try) from a copy of the source and compiled as a
# module of its own, so the catalogue runs each one as it runs the entry, in
# the window, the terminal and the page alike, with nothing compiled at run
# time.  A variant is the learner's text against the demo base a saved
# source builds on, and a compiler's message about it names the source's
# file and line.  One module an item rather than one a source: the variants
# build side by side, and one that does not compile stops the build at that
# item.  On two cores the hundred variants add about 13 s to a whole build
# (RelWithDebInfo, no compiler cache; the effects themselves take about 6).
#
# The items are counted here, from the lines that start them; a source is
# read again when it changes.  Whether each item applies is the packer's
# and the Try test's to say (an item that no longer applies leaves its
# module empty and fails the test).
# VZT_TRY_UNITS: the variants' start-up steps.
set(VZT_TRY_UNITS)
set(VZT_TRY_SOURCES)
if(NOT VZT_HOSTS STREQUAL headless)
  include(tools/PackTool.cmake)
  set(tries "${CMAKE_BINARY_DIR}/tries")
  foreach(module IN LISTS VZT_ARCHIVE_MODULES)
    get_filename_component(name "${module}" NAME)
    set(source "${CMAKE_SOURCE_DIR}/src/${module}.cpp")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
    # (Read whole and matched: a list of the lines would be split wrongly at
    # a bracket the code holds.)
    file(READ "${source}" text)
    string(REGEX MATCHALL "\n//   [0-9]+\\. " items "${text}")
    list(LENGTH items count)
    if(count EQUAL 0)
      continue()
    endif()
    foreach(n RANGE 1 ${count})
      set(out "${tries}/${name}_${n}.cpp")
      add_custom_command(OUTPUT "${out}"
        COMMAND "${VZT_PACK}" --try "${source}" ${n} "${out}"
        DEPENDS "${VZT_PACK}" "${source}"
        COMMENT "Making ${name}'s Try variant ${n}"
        VERBATIM)
      list(APPEND VZT_TRY_SOURCES "${out}")
      list(APPEND VZT_TRY_UNITS "Unit${name}_Try${n}")
    endforeach()
  endforeach()
endif()
# The renderer alone builds no variants: an empty library stands in.
if(NOT VZT_TRY_SOURCES)
  add_library(vzt_tries INTERFACE)
  return()
endif()
add_library(vzt_tries STATIC ${VZT_TRY_SOURCES})
target_link_libraries(vzt_tries PRIVATE vzt_demo)
# A Try that takes a call or a value away leaves its function or variable
# unused: in a learner's experiment that is no fault to warn about.
target_compile_options(vzt_tries PRIVATE -Wno-unused-function -Wno-unused-variable
  -Wno-unused-but-set-variable)
