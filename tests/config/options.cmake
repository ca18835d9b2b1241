# The options dialog on real widgets over a settings file in a temporary
# application directory (paths relative to tests/).
kordax_test(options_tests LIBS gui Qt6::Test SOURCES
  gui/GuiTestMain.cpp
  config/TfrmConfigTest.cpp
  config/TfrmConfigOkTest.cpp
  config/TfrmConfigLaunchTest.cpp
  TempAppDir.cpp)
