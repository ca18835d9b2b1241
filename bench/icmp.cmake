# benchmarks of this subsystem
