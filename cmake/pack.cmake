# The archive writer as a library, for the packer's tests, the fuzzers and the benchmarks.
add_library(vlk_writer STATIC EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tools/vlkpack/vlk_writer.cpp)
target_link_libraries(vlk_writer PUBLIC nerisa_core)

# The test and benchmark targets are made after this file is read: link them at the end.
function(nerisa_link_vlk_writer)
  foreach(target test_archive bench_archive)
    if(TARGET ${target})
      target_link_libraries(${target} PRIVATE vlk_writer)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL nerisa_link_vlk_writer)

# Pack the generated data folder into the archive the game reads, under the game's key string.
if(TARGET nerisa_data)
  set(NERISA_ARCHIVE ${NERISA_RUN_DIR}/02dat.vlk)
  add_custom_command(OUTPUT ${NERISA_ARCHIVE}
    COMMAND vlkpack -k ${NERISA_ARCHIVE_KEY} ${NERISA_RUN_DIR}/02dat ${NERISA_ARCHIVE}
    DEPENDS vlkpack ${NERISA_RUN_DIR}/02dat.stamp
    COMMENT "Packing 02dat into 02dat.vlk"
    VERBATIM)
  add_custom_target(nerisa_pack ALL DEPENDS ${NERISA_ARCHIVE})
  add_dependencies(nerisa_pack nerisa_data)
endif()
