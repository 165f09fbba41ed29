# The game's pictures: makeart draws them into the data folder of the run directory.
# The music (tools/makemusic, target nerisa_music) goes into the same folder; 02dat.stamp is
# touched once both are in place, so the archive is packed again after either changes.
if(NERISA_DATA AND TARGET makeart)
  set(NERISA_DATA_DIR ${NERISA_RUN_DIR}/02dat)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/makeart.stamp
    COMMAND makeart ${NERISA_DATA_DIR} -j 2
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/makeart.stamp
    DEPENDS makeart
    COMMENT "Drawing the pictures into 02dat"
    VERBATIM)
  set(NERISA_DATA_INPUTS ${CMAKE_BINARY_DIR}/makeart.stamp)
  if(TARGET makemusic)
    list(APPEND NERISA_DATA_INPUTS makemusic)
  endif()
  add_custom_command(
    OUTPUT ${NERISA_RUN_DIR}/02dat.stamp
    COMMAND ${CMAKE_COMMAND} -E touch ${NERISA_RUN_DIR}/02dat.stamp
    DEPENDS ${NERISA_DATA_INPUTS}
    VERBATIM)
  add_custom_target(nerisa_data ALL DEPENDS ${NERISA_RUN_DIR}/02dat.stamp)

  # nerisa_music may be defined after this file is read: look for it once the whole
  # project is configured.
  function(nerisa_data_after_music)
    if(TARGET nerisa_music)
      add_dependencies(nerisa_data nerisa_music)
    endif()
  endfunction()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL nerisa_data_after_music)
endif()
