# fuzz targets of this subsystem: kordax_fuzz_target(name source corpus-subfolder)
