# The main window's figures: start-up to a shown window, Vexa Ping All over
# 5,000 simulator servers, sorting 10,000 rows by each column, and a lobby
# join link to an answered row.
add_executable(bench_main_window
  MainWindowBenchMain.cpp
  MainWindowStartBench.cpp
  MainWindowPingAllBench.cpp
  MainWindowSortBench.cpp
  MainWindowJoinBench.cpp
  ${CMAKE_SOURCE_DIR}/tests/query/ChildProcess.cpp
  ${CMAKE_SOURCE_DIR}/tests/RefusedPort.cpp)
target_link_libraries(bench_main_window PRIVATE gui benchmark::benchmark)
target_compile_definitions(bench_main_window PRIVATE
  KORDAX_BIN_DIR="${CMAKE_BINARY_DIR}/bin" KORDAX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
kordax_strict(bench_main_window)
add_dependencies(bench_main_window vexasim)
