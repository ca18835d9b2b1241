# benchmarks of this subsystem: the RTT accuracy program (driven by
# icmp_rtt_accuracy.sh); ping_vs_fping.sh times rarizu ping against fping.
add_executable(bench_icmp_rtt IcmpRttAccuracy.cpp)
target_link_libraries(bench_icmp_rtt PRIVATE core)
kordax_strict(bench_icmp_rtt)
