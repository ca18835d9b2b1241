kordax_test(update_tests LIBS update_test_support GTest::gtest_main SOURCES
  AutoUpdateTest.cpp
  UpdateCheckTest.cpp
  UpdateCommandTest.cpp
  ../TempAppDir.cpp)
# The command-line test runs the real tool.
add_dependencies(update_tests rarizu)
