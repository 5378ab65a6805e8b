# The source archive: vzt_pack packs the source of every module of the
# catalogue, in catalogue order, into ZYVATROV.DAT beside the vzt binary.
# The module list is the build's own (src/effects/Modules.cmake), so a new
# effect gets its entry without further steps.
# A cross build (the page's) runs the packer of a native build.
if(CMAKE_CROSSCOMPILING)
  set(VZT_PACK "${VZT_NATIVE_TOOLS}/vzt_pack")
  if(NOT EXISTS "${VZT_PACK}")
    message(FATAL_ERROR "A cross build runs the native archive packer: build it "
      "(cmake --build build --target vzt_pack) and give that folder as -DVZT_NATIVE_TOOLS.")
  endif()
else()
  add_executable(vzt_pack "${CMAKE_SOURCE_DIR}/tools/ArchivePack.cpp")
  target_include_directories(vzt_pack PRIVATE "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(vzt_pack PRIVATE vzt_util)
  set(VZT_PACK vzt_pack)
endif()

set(VZT_ARCHIVE_SOURCES)
foreach(module IN LISTS VZT_ARCHIVE_MODULES)
  list(APPEND VZT_ARCHIVE_SOURCES "${CMAKE_SOURCE_DIR}/src/${module}.cpp")
endforeach()
set(VZT_ARCHIVE "${CMAKE_BINARY_DIR}/ZYVATROV.DAT")
add_custom_command(OUTPUT "${VZT_ARCHIVE}"
  COMMAND "${VZT_PACK}" --pack "${VZT_ARCHIVE}" ${VZT_ARCHIVE_SOURCES}
  DEPENDS "${VZT_PACK}" ${VZT_ARCHIVE_SOURCES}
  COMMENT "Packing the sources into ZYVATROV.DAT"
  VERBATIM)
add_custom_target(vzt_archive ALL DEPENDS "${VZT_ARCHIVE}")
add_dependencies(vzt vzt_archive)
