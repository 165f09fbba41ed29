# Libraries of the platform layer: SDL2 for the window, input and audio device; Xlib to ask the X
# server what it really shows; FreeType and fontconfig for text; libpng and libjpeg for pictures;
# mpg123 and vorbisfile for sound; xxHash for the digest that tells whether a file's bytes are those
# a kept decode came from.
pkg_check_modules(PLATFORM_DEPS REQUIRED IMPORTED_TARGET
  sdl2 x11 freetype2 fontconfig libpng libjpeg zlib libmpg123 vorbisfile libxxhash)
set(PLATFORM_LIBRARIES PkgConfig::PLATFORM_DEPS)
set(PLATFORM_INCLUDE_DIRS "")
