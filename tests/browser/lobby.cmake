# The lobby in the real browser engine, with the main window (its fixture and
# test main come from tests/app) against a lobby site on loopback.
find_package(Qt6 REQUIRED COMPONENTS Test)
kordax_test(lobby_tests LIBS gui update_test_support Qt6::Test SOURCES
  ../app/TfrmMainTestMain.cpp
  ../app/TfrmMainFixture.cpp
  ../TempAppDir.cpp
  LobbyTest.cpp)
add_dependencies(lobby_tests vexasim)
