#pragma once
// The thread count of the benchmarks' "all cores" runs. SV_BENCH_THREADS=n in the environment runs
// them on n threads instead: on a machine shared with other work, the figures of one thread (and
// their CPU time) are the ones that can be compared from run to run.
#include <cstdlib>

namespace sv::bench {

inline unsigned allCores()
{
    const char* e = std::getenv("SV_BENCH_THREADS");
    const int n = e ? std::atoi(e) : 0;
    return n > 0 ? static_cast<unsigned>(n) : 0u;
}

}  // namespace sv::bench
