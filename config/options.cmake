# The options dialog and IConfig::ShowOptions, in the GUI library.
target_sources(gui PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/TfrmConfig.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TfrmConfigPages.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TfrmConfigLaunchPage.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/LaunchIcon.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ShowOptions.cpp)
