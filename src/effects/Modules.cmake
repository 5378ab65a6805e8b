# Every effect module, in registration order (the catalogue's table order).
# The program's main unit starts the same modules in the same order, and the
# archive packer packs their sources under their catalogue file names.
set(VZT_EFFECT_MODULES
  effects/basic/FIRE
  effects/sinus/SINPLAS1
  effects/sinus/SINPLAS2
  effects/basic/GLASS
  effects/basic/SCALING
  effects/basic/XLAT
  effects/basic/FPLASMA
  effects/basic/SHADEBOB
  effects/basic/BUMPMAP
  effects/basic/STARTEXT
  effects/basic/FONTS
  effects/basic/WATER
  effects/basic/RAIN
  effects/basic/SNOWFALL
  effects/sinus/SINFLAG
  effects/sinus/SINLINE
  effects/sinus/SINLETER
  effects/sinus/SINPICT
  effects/3d/TORE
  effects/3d/GOURAUD
  effects/3d/PHONG
  effects/3d/TEXMAP
  effects/3d/PSEV3D
  effects/3d/WAVEFIG
  effects/combined/DESERT
  effects/combined/PLASINTR
  effects/combined/FLUID
  effects/combined/TOP
  effects/tables/XCIR
  effects/tables/XNEWSPIR
  effects/tables/XVORTEX
)
set(VZT_ARCHIVE_MODULES demo/DEMOVGA ${VZT_EFFECT_MODULES})
