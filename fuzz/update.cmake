# fuzz targets of this subsystem: kordax_fuzz_target(name source corpus-subfolder)
kordax_fuzz_target(fuzz_update_files FuzzUpdateFiles.cpp update_files)
