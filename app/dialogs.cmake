# The information dialogs, the Donate command and the single-instance guard
# (Qt Network: the restore request travels over a local socket).
target_sources(gui PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/TfrmAbout.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TfrmIntro.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Donate.cpp
  ${CMAKE_SOURCE_DIR}/platform/SingleInstance.cpp)
