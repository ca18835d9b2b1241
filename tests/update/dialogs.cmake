# The update dialogs on a real update site (python's http.server on loopback),
# the check with the program's own windows, and the main window's update
# commands; the main window's fixture and test main come from tests/app.
find_package(Qt6 REQUIRED COMPONENTS Test)
kordax_test(update_dialog_tests LIBS gui update_test_support Qt6::Test SOURCES
  ../app/TfrmMainTestMain.cpp
  ../app/TfrmMainFixture.cpp
  ../TempAppDir.cpp
  UpdateSite.cpp
  UpdateDialogTesting.cpp
  TfrmCheckUpdatesTest.cpp
  TfrmDownloadUpdatesTest.cpp
  MainWindowUpdateTest.cpp)
