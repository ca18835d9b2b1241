# fuzz targets of this subsystem: kordax_fuzz_target(name source corpus-subfolder)
kordax_fuzz_target(fuzz_vexa_answer FuzzVexaAnswer.cpp vexa_answer)
