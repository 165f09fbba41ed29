# makeart draws the pictures on its own: it needs no part of the game, only libpng,
# FreeType and fontconfig.
pkg_check_modules(MAKEART_LIBS REQUIRED IMPORTED_TARGET libpng freetype2 fontconfig)
set_property(TARGET makeart PROPERTY LINK_LIBRARIES PkgConfig::MAKEART_LIBS Threads::Threads)
target_compile_options(makeart PRIVATE -O2)
if(NERISA_TESTS)
  add_test(NAME makeart.SelfCheck COMMAND makeart --check)
endif()
