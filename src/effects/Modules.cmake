# Every effect module, in registration order (the catalogue's table order).
# The program's main unit starts the same modules in the same order, and the
# archive packer packs their sources under their catalogue file names.
set(VZT_EFFECT_MODULES
)
set(VZT_ARCHIVE_MODULES vga/DEMOVGA ${VZT_EFFECT_MODULES})
