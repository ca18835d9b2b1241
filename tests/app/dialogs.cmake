# The About box, the install note, the Donate command and the single-instance
# guard. The guard is tested with two real processes of a small probe program.
add_executable(SingleInstanceProbe app/SingleInstanceProbe.cpp)
target_link_libraries(SingleInstanceProbe PRIVATE gui)
kordax_strict(SingleInstanceProbe)

kordax_test(dialog_tests LIBS gui Qt6::Test SOURCES
  gui/GuiTestMain.cpp
  app/TfrmAboutTest.cpp
  app/TfrmIntroTest.cpp
  app/SingleInstanceTest.cpp
  app/StartOptionsTest.cpp
  app/KeyboardTest.cpp
  query/ChildProcess.cpp
  TempAppDir.cpp)
add_dependencies(dialog_tests SingleInstanceProbe)
