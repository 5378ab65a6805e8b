# The page: the web host and the page's main on the program library (built
# without the window and the terminal), made by emscripten into vzt.js and
# vzt.wasm beside index.html and the archive.  Included by the top
# CMakeLists.txt with VZT_HOSTS=web (scripts/web).
file(GLOB VZT_HOST_WEB_SOURCES CONFIGURE_DEPENDS src/host/web/*.cpp)
add_library(vzt_host_web STATIC ${VZT_HOST_WEB_SOURCES})
target_link_libraries(vzt_host_web PUBLIC vzt_host)

add_executable(vzt src/web/Page.cpp)
target_link_libraries(vzt PRIVATE vzt_program vzt_host_web)
set_target_properties(vzt PROPERTIES SUFFIX ".js")
set(VZT_PAGE_JS "${CMAKE_SOURCE_DIR}/src/web/Page.js")
# Asyncify lets the program's blocking loops await the browser; the
# memory grows as the heap needs it.
target_link_options(vzt PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH -sEXIT_RUNTIME
  -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency
  "--pre-js=${VZT_PAGE_JS}")
set_property(TARGET vzt APPEND PROPERTY LINK_DEPENDS "${VZT_PAGE_JS}")

include(tools/ArchivePack.cmake)
configure_file(src/web/index.html "${CMAKE_BINARY_DIR}/index.html" COPYONLY)
add_dependencies(vzt vzt_archive)

# The gallery: a thumbnail of every entry's frame 120, rendered by the
# native program (its build in VZT_NATIVE_TOOLS, which scripts/web makes).
set(VZT_GALLERY_FRAME 120)
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/gallery.js"
  COMMAND "${CMAKE_COMMAND}" "-DVZT=${VZT_NATIVE_TOOLS}/vzt" "-DTHUMB=${VZT_NATIVE_TOOLS}/vzt_thumb"
    "-DENGLISH=${CMAKE_SOURCE_DIR}/src/web/English.tsv" "-DOUT=${CMAKE_BINARY_DIR}"
    "-DFRAME=${VZT_GALLERY_FRAME}" -P "${CMAKE_SOURCE_DIR}/cmake/WebGallery.cmake"
  DEPENDS "${VZT_NATIVE_TOOLS}/vzt" "${VZT_NATIVE_TOOLS}/vzt_thumb" "${CMAKE_SOURCE_DIR}/src/web/English.tsv"
    "${CMAKE_SOURCE_DIR}/cmake/WebGallery.cmake"
  COMMENT "The gallery: frame ${VZT_GALLERY_FRAME} of every entry")
add_custom_target(vzt_gallery ALL DEPENDS "${CMAKE_BINARY_DIR}/gallery.js")
# The folder is the page: the renderer's check (scripts/cross builds it)
# and the native build's layer check stay out of it.
set_target_properties(vzt_frames vzt_layercheck_effects PROPERTIES EXCLUDE_FROM_ALL ON)
