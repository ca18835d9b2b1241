# fuzz targets of this subsystem: kordax_fuzz_target(name source corpus-subfolder)
kordax_fuzz_target(fuzz_update_files FuzzUpdateFiles.cpp update_files)
# core is built without the fuzzer's instrumentation: compile the code under
# test into the target itself, so libFuzzer sees its coverage.
if(KORDAX_LIBFUZZER)
  target_sources(fuzz_update_files PRIVATE
    ${CMAKE_SOURCE_DIR}/update/AutoUpdate.cpp
    ${CMAKE_SOURCE_DIR}/util/ScriptUtils.cpp
    ${CMAKE_SOURCE_DIR}/util/StringSearchPair.cpp
    ${CMAKE_SOURCE_DIR}/util/StringUtils.cpp
    ${CMAKE_SOURCE_DIR}/util/IntParse.cpp)
endif()
