# The archive packer, which also writes the variants of the Try items.
# A cross build (the page's) runs the packer of a native build.
include_guard(GLOBAL)
if(CMAKE_CROSSCOMPILING)
  vzt_native_tool(VZT_PACK vzt_pack "runs the native archive packer")
else()
  add_executable(vzt_pack "${CMAKE_SOURCE_DIR}/tools/ArchivePack.cpp"
    "${CMAKE_SOURCE_DIR}/src/shell/TryItems.cpp" "${CMAKE_SOURCE_DIR}/src/vga/Cp866.cpp")
  target_include_directories(vzt_pack PRIVATE "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(vzt_pack PRIVATE vzt_util)
  set(VZT_PACK vzt_pack)
endif()
