# The install tree in a temporary prefix, checked by the freedesktop tools and
# started as a user would.
kordax_test(install_tests LIBS core GTest::gtest_main SOURCES
  install/InstallTest.cpp
  query/ChildProcess.cpp
  TempAppDir.cpp)
target_compile_definitions(install_tests PRIVATE
  KORDAX_CMAKE="${CMAKE_COMMAND}"
  KORDAX_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(install_tests KordaxVuraza rarizu app_icons)
