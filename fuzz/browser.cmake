# fuzz targets of this subsystem: kordax_fuzz_target(name source corpus-subfolder)
kordax_fuzz_target(fuzz_lobby_page FuzzLobbyPage.cpp lobby_page)
# core is built without the fuzzer's instrumentation: compile the code under
# test into the target itself, so libFuzzer sees its coverage.
if(KORDAX_LIBFUZZER)
  target_sources(fuzz_lobby_page PRIVATE ${CMAKE_SOURCE_DIR}/browser/LobbyPage.cpp)
endif()
