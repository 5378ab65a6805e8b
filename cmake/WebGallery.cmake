# The page's gallery, made at build time from the native program:
#   cmake -DVZT=... -DTHUMB=... -DENGLISH=... -DOUT=... -DFRAME=... -P cmake/WebGallery.cmake
# For every entry of `vzt --list`, in catalogue order, OUT/gallery/NAME.png
# is the thumbnail of `vzt --render NAME --frame FRAME --time 12:00:00.00`
# (vzt_thumb), and OUT/gallery.js lists name, group, the catalogue's
# description (Russian) and its English from ENGLISH (NAME, a tab, the text).
# An entry without its English stops the build.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${VZT}" --list OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${VZT} --list failed")
endif()
file(STRINGS "${ENGLISH}" english_lines ENCODING UTF-8)
file(MAKE_DIRECTORY "${OUT}/gallery")

# A JSON string of TEXT (which has no control characters).
function(json_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

string(REPLACE "\n" ";" lines "${listing}")
set(items "")
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX MATCH "^([0-9]+)\t([^\t]+)\t(.*)$" _ "${line}")
  set(group "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  set(russian "${CMAKE_MATCH_3}")
  set(en "")
  foreach(e IN LISTS english_lines)
    if(e MATCHES "^${name}\t(.*)$")
      set(en "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(en STREQUAL "")
    message(FATAL_ERROR "${ENGLISH} has no English for ${name}: add a line \"${name}<tab>...\"")
  endif()
  set(raw "${OUT}/gallery/${name}.raw")
  execute_process(COMMAND "${VZT}" --render "${name}" --frame "${FRAME}" --time 12:00:00.00 --raw "${raw}"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "vzt --render ${name} failed")
  endif()
  execute_process(COMMAND "${THUMB}" "${raw}" "${OUT}/gallery/${name}.png" RESULT_VARIABLE failed)
  file(REMOVE "${raw}")
  if(failed)
    message(FATAL_ERROR "vzt_thumb failed on ${name}")
  endif()
  json_string("${russian}" ru)
  json_string("${en}" en)
  list(APPEND items "  {\"name\": \"${name}\", \"group\": ${group}, \"ru\": ${ru}, \"en\": ${en}}")
endforeach()
list(JOIN items ",\n" body)
file(WRITE "${OUT}/gallery.js"
  "// Made by cmake/WebGallery.cmake: the catalogue's entries, their thumbnails\n"
  "// (frame ${FRAME}) in gallery/.\nvar vztGallery = {frame: ${FRAME}, entries: [\n${body}\n]};\n")
