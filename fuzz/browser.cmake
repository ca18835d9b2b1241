# fuzz targets of this subsystem: kordax_fuzz_target(name source corpus-subfolder)
kordax_fuzz_target(fuzz_lobby_page FuzzLobbyPage.cpp lobby_page)
