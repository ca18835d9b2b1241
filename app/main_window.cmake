# The main window and its commands (the program entry is app/main.cpp).
target_sources(gui PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/BrowserEngine.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/MainIcons.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TfrmMain.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TfrmMainBrowser.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TfrmMainLaunch.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TfrmMainLayout.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TfrmMainListCommands.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TfrmMainRefresh.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TfrmMainServerCommands.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TfrmMainSorting.cpp)
