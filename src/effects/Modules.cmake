# Every effect module, in registration order (the catalogue's table order).
# The program's main unit starts the same modules in the same order, and the
# archive packer packs their sources under their catalogue file names.
set(VZT_EFFECT_MODULES
  effects/basic/FIRE
  effects/sinus/SINPLAS1
  effects/3d/TORE
  effects/combined/DESERT
  effects/combined/PLASINTR
  effects/combined/FLUID
  effects/combined/TOP
  effects/tables/XCIR
  effects/tables/XNEWSPIR
  effects/tables/XVORTEX
)
set(VZT_ARCHIVE_MODULES demo/DEMOVGA ${VZT_EFFECT_MODULES})
