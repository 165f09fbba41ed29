# Benchmarks: each bench/<name>.cpp becomes bench_<name>, linked with Google Benchmark and the game.
if(NERISA_BENCH)
  find_package(benchmark REQUIRED)
  file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  foreach(src ${BENCH_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    string(REGEX REPLACE "_bench$" "" name ${name})
    add_executable(bench_${name} ${src})
    target_link_libraries(bench_${name} PRIVATE nerisa_game benchmark::benchmark benchmark::benchmark_main)
    target_compile_definitions(bench_${name} PRIVATE
      BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}/bench" NERISA_RUN_DIR="${NERISA_RUN_DIR}")
  endforeach()
endif()
