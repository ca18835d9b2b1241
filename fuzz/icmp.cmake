# fuzz targets of this subsystem: kordax_fuzz_target(name source corpus-subfolder)
kordax_fuzz_target(fuzz_icmp_reply FuzzIcmpReply.cpp icmp_reply)
# core is built without the fuzzer's instrumentation: compile the code under
# test into the target itself, so libFuzzer sees its coverage.
if(KORDAX_LIBFUZZER)
  target_sources(fuzz_icmp_reply PRIVATE ${CMAKE_SOURCE_DIR}/icmp/EchoPacket.cpp)
endif()
kordax_fuzz_target(fuzz_trace_reply FuzzTraceReply.cpp trace_reply)
if(KORDAX_LIBFUZZER)
  target_sources(fuzz_trace_reply PRIVATE ${CMAKE_SOURCE_DIR}/icmp/TraceReply.cpp)
endif()
