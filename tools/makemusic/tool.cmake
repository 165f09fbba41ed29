# makemusic links the MP3 encoder; with the data build on, it writes the music into 02dat.
find_path(MP3LAME_INCLUDE_DIR lame/lame.h REQUIRED)
find_library(MP3LAME_LIBRARY mp3lame REQUIRED)
target_include_directories(makemusic PRIVATE ${MP3LAME_INCLUDE_DIR})
# The synthesiser needs no part of the game: only the encoder and threads.
set_property(TARGET makemusic PROPERTY LINK_LIBRARIES ${MP3LAME_LIBRARY} Threads::Threads)
# Rendering is all arithmetic: optimise it even in a debug build.
target_compile_options(makemusic PRIVATE -O2)

if(NERISA_DATA)
  set(MUSIC_FILES
    vlk002_m01.mp3 vlk002_m02.mp3 vlk002_m03.mp3 vlk002_m04.mp3 vlk002_m05.mp3 vlk002_m06.mp3
    vlk002_se01.mp3)
  list(TRANSFORM MUSIC_FILES PREPEND ${NERISA_RUN_DIR}/02dat/ OUTPUT_VARIABLE MUSIC_OUTPUTS)
  add_custom_command(OUTPUT ${MUSIC_OUTPUTS}
    COMMAND makemusic ${NERISA_RUN_DIR}/02dat
    DEPENDS makemusic
    COMMENT "Rendering the music into 02dat"
    VERBATIM)
  add_custom_target(nerisa_music ALL DEPENDS ${MUSIC_OUTPUTS})
endif()
