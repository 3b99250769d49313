// The one main() of beatbounce_bench; benchmark files only register their benchmarks.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
