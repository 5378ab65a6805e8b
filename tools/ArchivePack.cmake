# The source archive: vzt_pack packs the source of every module of the
# catalogue, in catalogue order, into ZYVATROV.DAT beside the vzt binary.
# The module list is the build's own (src/effects/Modules.cmake), so a new
# effect gets its entry without further steps.
include(tools/PackTool.cmake)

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
