# fuzz targets of this subsystem: kordax_fuzz_target(name source corpus-subfolder)
kordax_fuzz_target(fuzz_icmp_reply FuzzIcmpReply.cpp icmp_reply)
kordax_fuzz_target(fuzz_trace_reply FuzzTraceReply.cpp trace_reply)
