# The main window on real widgets, with the embedded browser (its own test main).
kordax_test(main_window_tests LIBS gui Qt6::Test SOURCES
  app/TfrmMainTestMain.cpp
  app/TfrmMainFixture.cpp
  app/TfrmMainLayoutTest.cpp
  app/TfrmMainKeysTest.cpp
  app/TfrmMainLifecycleTest.cpp
  app/TfrmMainCommandsTest.cpp
  app/TfrmMainSortingTest.cpp
  app/TfrmMainRefreshTest.cpp
  app/TfrmMainProcessTest.cpp
  app/TfrmMainLaunchTest.cpp
  app/TfrmMainWithoutIcmpTest.cpp
  icmp/NetLab.cpp
  query/ChildProcess.cpp
  RefusedPort.cpp
  TempAppDir.cpp)
# The simulator answers the refresh tests; the process test starts the program itself.
add_dependencies(main_window_tests vexasim KordaxVuraza)
