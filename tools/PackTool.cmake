# The archive packer, which also writes the variants of the Try items.
# A cross build (the page's) runs the packer of a native build.
include_guard(GLOBAL)
if(CMAKE_CROSSCOMPILING)
  set(VZT_PACK "${VZT_NATIVE_TOOLS}/vzt_pack")
  if(NOT EXISTS "${VZT_PACK}")
    message(FATAL_ERROR "A cross build runs the native archive packer: build it "
      "(cmake --build build --target vzt_pack) and give that folder as -DVZT_NATIVE_TOOLS.")
  endif()
else()
  add_executable(vzt_pack "${CMAKE_SOURCE_DIR}/tools/ArchivePack.cpp"
    "${CMAKE_SOURCE_DIR}/src/shell/TryItems.cpp" "${CMAKE_SOURCE_DIR}/src/vga/Cp866.cpp")
  target_include_directories(vzt_pack PRIVATE "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(vzt_pack PRIVATE vzt_util)
  set(VZT_PACK vzt_pack)
endif()
