# The demo launcher end to end: a probe stands in for the program to report
# the rows it shows; the real program is started (and killed) as well.
add_executable(demo_probe demo/DemoProbe.cpp ${CMAKE_SOURCE_DIR}/tools/demo/DemoWindow.cpp)
target_link_libraries(demo_probe PRIVATE gui)
kordax_strict(demo_probe)

kordax_test(demo_tests LIBS core GTest::gtest_main SOURCES
  demo/DemoTest.cpp
  query/ChildProcess.cpp
  TempAppDir.cpp)
add_dependencies(demo_tests demo_probe KordaxVuraza vexasim rarizu)
