# The page: the web host, the program's start-up and catalogue (without the
# window and the terminal), and the page's main, built by emscripten into
# vzt.js and vzt.wasm beside index.html and the archive.  Included by the
# top CMakeLists.txt when EMSCRIPTEN is set (scripts/web).
file(GLOB VZT_HOST_WEB_SOURCES CONFIGURE_DEPENDS src/host/web/*.cpp)
add_library(vzt_host_web STATIC ${VZT_HOST_WEB_SOURCES})
target_link_libraries(vzt_host_web PUBLIC vzt_host)

# Of the program layer only what runs the catalogue: the real-time hosts'
# choice (Hosts.cpp) names the window and the terminal.
add_library(vzt_program STATIC src/program/Program.cpp)
target_include_directories(vzt_program PRIVATE "${VZT_GENERATED}")
target_link_libraries(vzt_program PUBLIC vzt_shell PRIVATE vzt_effects vzt_demo)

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
