# The include graph against the layers: every #include "..." in src/ must
# name a header of the file's own layer or of one it stands on, so an arrow
# that runs up (or across, between neighbours) stops the build with the file
# and the line.  Run by the build:
#   cmake -DSOURCE_DIR=... -DSTAMP=... -P tools/LayerIncludes.cmake
#
# A layer is a folder of src/ (the effects' group folders are one layer, the
# files at the top of src/ are the mains); each names the layers it stands on
# directly, and may include what those may.
cmake_minimum_required(VERSION 3.25)

set(arrows
  "extended:"
  "vga:extended"
  "util:"
  "demo:vga"
  "effects:demo"
  "host:vga"
  "host/sdl:host"
  "host/terminal:host"
  "host/web:host"
  "tv:vga"
  "shell:tv,util"
  "program:shell,effects,host/sdl,host/terminal"
  "live:program"
  "web:program,host/web"
  "cli:live"
  "main:cli")
# Headers an effect includes as a saved source does, by name alone (the
# installed demo base's folder), and the layers they come from.
set(public_headers "DEMOVGA.h:demo" "Pipeline.h:demo" "Machine.h:vga" "Real48.h:vga" "Extended.h:extended"
  "Cp866.h:vga")

foreach(arrow IN LISTS arrows)
  string(REPLACE ":" ";" parts "${arrow}")
  list(GET parts 0 layer)
  list(LENGTH parts n)
  set(below "")
  if(n GREATER 1)
    list(GET parts 1 below)
    string(REPLACE "," ";" below "${below}")
  endif()
  # The layers below were listed first, so their reach is known.
  set(reach "${layer}")
  foreach(b IN LISTS below)
    if(NOT DEFINED reach_${b})
      message(FATAL_ERROR "layer ${layer} stands on ${b}, which is not listed before it")
    endif()
    list(APPEND reach ${reach_${b}})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set(reach_${layer} "${reach}")
endforeach()

# The layer of a file of src/ (a path relative to src/).
function(layer_of path out)
  get_filename_component(dir "${path}" DIRECTORY)
  if(dir STREQUAL "")
    set(${out} main PARENT_SCOPE)
    return()
  endif()
  if(dir MATCHES "^effects(/|$)")
    set(${out} effects PARENT_SCOPE)
    return()
  endif()
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.h")
set(faults "")
foreach(file IN LISTS sources)
  layer_of("${file}" layer)
  if(NOT DEFINED reach_${layer})
    string(APPEND faults "\n  src/${file}: its folder is no layer (add it to tools/LayerIncludes.cmake)")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/src/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  get_filename_component(here "${file}" DIRECTORY)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    if(header MATCHES "/")
      layer_of("${header}" to)
    elseif(EXISTS "${SOURCE_DIR}/src/${here}/${header}")
      set(to "${layer}")
    else()
      set(to "")
      foreach(entry IN LISTS public_headers)
        string(REPLACE ":" ";" entry "${entry}")
        list(GET entry 0 name)
        if(name STREQUAL header)
          list(GET entry 1 to)
        endif()
      endforeach()
      if(to STREQUAL "")
        string(APPEND faults "\n  src/${file}: #include \"${header}\" names no header of a layer")
        continue()
      endif()
    endif()
    if(NOT to IN_LIST reach_${layer})
      string(REPLACE ";" ", " allowed "${reach_${layer}}")
      string(APPEND faults "\n  src/${file}: #include \"${header}\" reaches up from ${layer} to ${to}"
        " (${layer} may include ${allowed})")
    endif()
  endforeach()
endforeach()

if(NOT faults STREQUAL "")
  message(FATAL_ERROR "Includes against the layers:${faults}")
endif()
file(WRITE "${STAMP}" "")
