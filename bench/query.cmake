# benchmarks of this subsystem
# The 5,000-server query figure: `cmake --build . --target bench_query_5000`.
add_custom_target(bench_query_5000
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/query_5000.sh ${CMAKE_BINARY_DIR}/bin 5
  DEPENDS rarizu vexasim
  USES_TERMINAL)
