# Installing VZT like a Debian program: the catalogue (bin/vzt, its archive in
# share/vzt, a desktop entry, an icon and a man page), and the demo base for
# building saved sources (a static library, its headers, a pkg-config file
# and vzt-cc).  `cmake --install` takes any prefix; CPack makes .deb packages.
include(GNUInstallDirs)
# The demo base's library and its pkg-config file depend on the processor:
# on Debian they go in lib/<triplet>, where a cross build's pkg-config
# (aarch64-linux-gnu-pkg-config) looks for them, whatever the prefix.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(VZT_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}")
else()
  set(VZT_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
endif()

# --- The demo base's library: everything a saved effect needs to become a
# program, in one archive: the demo base, the machine, the hosts, headless
# rendering, the output files and the program's main.
set(VZT_DEMO_LAYERS vzt_effectmain vzt_demo vzt_cli vzt_program vzt_host_sdl vzt_host_terminal vzt_host vzt_tv
  vzt_util vzt_vga vzt_extended)
set(VZT_DEMO_LIB "${CMAKE_BINARY_DIR}/libvztdemo.a")
set(mri "create ${VZT_DEMO_LIB}\n")
foreach(layer IN LISTS VZT_DEMO_LAYERS)
  string(APPEND mri "addlib $<TARGET_FILE:${layer}>\n")
endforeach()
string(APPEND mri "save\nend\n")
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/vztdemo.mri" CONTENT "${mri}")
add_custom_command(OUTPUT "${VZT_DEMO_LIB}"
  COMMAND "${CMAKE_COMMAND}" -E rm -f "${VZT_DEMO_LIB}"
  COMMAND "${CMAKE_AR}" -M < "${CMAKE_BINARY_DIR}/vztdemo.mri"
  DEPENDS ${VZT_DEMO_LAYERS} "${CMAKE_BINARY_DIR}/vztdemo.mri"
  COMMENT "Combining the demo base's library")
add_custom_target(vzt_demolib ALL DEPENDS "${VZT_DEMO_LIB}")

# The pkg-config file finds the prefix from its own place, so an installed
# tree can move.
file(RELATIVE_PATH VZT_PC_TO_PREFIX "/prefix/${VZT_LIBDIR}/pkgconfig" "/prefix")
configure_file(packaging/vzt-demo.pc.in "${CMAKE_BINARY_DIR}/vzt-demo.pc" @ONLY)
configure_file(packaging/vzt-cc.in "${CMAKE_BINARY_DIR}/vzt-cc" @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)

# --- The man page, from --help and --version.  A cross build reads them from
# the native build's vzt (the same sources, so the same text), since this
# machine cannot run the one it builds without an emulator.
if(CMAKE_CROSSCOMPILING)
  vzt_native_tool(VZT_HELP_PROGRAM vzt "writes its man page from the native vzt")
else()
  set(VZT_HELP_PROGRAM "$<TARGET_FILE:vzt>")
endif()
find_program(HELP2MAN help2man)
if(NOT HELP2MAN)
  message(FATAL_ERROR "help2man is missing: install Debian's help2man package (apt-get install help2man).")
endif()
# The page keeps the Russian names whatever the builder's locale (--help
# spells them in Latin letters in an ASCII one).  Both pages are installed
# compressed, as Debian's policy has them (gzip -n:
# no name or time stamp, so a build repeats byte for byte).
set(VZT_MAN "${CMAKE_BINARY_DIR}/vzt.1")
add_custom_command(OUTPUT "${VZT_MAN}" "${VZT_MAN}.gz"
  COMMAND "${HELP2MAN}" --no-info --no-discard-stderr --locale=C.UTF-8
    --name "a catalogue of classic real-time VGA effects"
    --include "${CMAKE_SOURCE_DIR}/packaging/vzt.h2m"
    --output "${VZT_MAN}" "${VZT_HELP_PROGRAM}"
  COMMAND gzip -9nkf "${VZT_MAN}"
  DEPENDS vzt "${CMAKE_SOURCE_DIR}/packaging/vzt.h2m"
  COMMENT "Writing the man page from --help")
set(VZT_CC_MAN "${CMAKE_BINARY_DIR}/vzt-cc.1.gz")
add_custom_command(OUTPUT "${VZT_CC_MAN}"
  COMMAND gzip -9nc "${CMAKE_SOURCE_DIR}/packaging/vzt-cc.1" > "${VZT_CC_MAN}"
  DEPENDS "${CMAKE_SOURCE_DIR}/packaging/vzt-cc.1"
  COMMENT "Compressing vzt-cc's man page")

# --- The icon: a square from the program's own flame, drawn at build time.
add_executable(vzt_icon tools/IconMake.cpp)
target_link_libraries(vzt_icon PRIVATE vzt_program vzt_cli)
set(VZT_ICON "${CMAKE_BINARY_DIR}/vzt.png")
add_custom_command(OUTPUT "${VZT_ICON}"
  COMMAND vzt_icon "${VZT_ICON}"
  DEPENDS vzt_icon
  COMMENT "Drawing the icon")
add_custom_target(vzt_docs ALL DEPENDS "${VZT_MAN}" "${VZT_CC_MAN}" "${VZT_ICON}")

# --- What goes where.
install(TARGETS vzt RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT runtime)
install(FILES "${VZT_ARCHIVE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/vzt" COMPONENT runtime)
install(FILES packaging/vzt.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications"
  COMPONENT runtime)
install(FILES "${VZT_ICON}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps"
  COMPONENT runtime)
install(FILES "${VZT_MAN}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT runtime)

install(FILES "${VZT_DEMO_LIB}" DESTINATION "${VZT_LIBDIR}" COMPONENT dev)
install(DIRECTORY "${VZT_PUBLIC_INCLUDE}/" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/vzt"
  COMPONENT dev)
install(FILES "${CMAKE_BINARY_DIR}/vzt-demo.pc" DESTINATION "${VZT_LIBDIR}/pkgconfig"
  COMPONENT dev)
install(PROGRAMS "${CMAKE_BINARY_DIR}/vzt-cc" DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT dev)
install(FILES "${VZT_CC_MAN}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT dev)

# --- Debian packages: vzt (the catalogue) and vzt-dev (the demo base).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vzt)
set(CPACK_PACKAGE_VENDOR "VZT developers")
set(CPACK_PACKAGE_CONTACT "VZT developers <vzt@localhost>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The program without its debugging symbols (the demo base's library keeps
# its symbols: programs link against them).
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A cross build's packages are for its processor, not for the build machine.
if(CMAKE_CROSSCOMPILING)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  else()
    message(FATAL_ERROR "No Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}")
  endif()
endif()
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME vzt)
# A catalogue of graphics demos and their sources: no game.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
# The catalogue alone runs; vzt-dev is what F4 and vzt-cc need to build a
# saved source, so the package manager names it.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SUGGESTS vzt-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME vzt-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
  "vzt (= ${PROJECT_VERSION}), g++, pkg-config, libsdl2-dev, libncurses-dev, libpng-dev, zlib1g-dev, libgif-dev")
# Each package's synopsis is the first line of its description, the long
# text the lines after it (the packager indents them).
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
  "catalogue of classic real-time VGA effects\nBrowse the effects by group, watch each one run in 320 x 200 with 256\ncolours, read its source and save it to build on it.")
set(CPACK_DEBIAN_DEV_DESCRIPTION
  "demo base for building VZT effect sources\nThe library, headers, pkg-config file and the vzt-cc command that build\na source saved from the catalogue into a program of its own.")
include(CPack)
