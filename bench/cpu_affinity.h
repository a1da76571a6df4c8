// Which CPUs the runner may use, and putting a process on some of them. Where the
// processes of a round trip run decides most of what it costs: a wake-up on the
// CPU that just went to sleep is cheap, one on another CPU that idles is not.
#ifndef TAVRO_BENCH_CPU_AFFINITY_H
#define TAVRO_BENCH_CPU_AFFINITY_H

#include <sys/types.h>

#include <cstddef>
#include <vector>

// The CPUs this process may run on, in order.
std::vector<int> AllowedCpus();

// The last `count` CPUs this process may use, away from CPU 0 and the interrupts
// and housekeeping that tend to land there; fewer when it may not use as many.
std::vector<int> PickCpus(std::size_t count);

// The CPUs of `all` that are not in `taken`.
std::vector<int> OtherCpus(const std::vector<int>& all, const std::vector<int>& taken);

// Lets the process (its main thread) run only on `cpus`; false when it cannot.
bool RunOn(pid_t pid, const std::vector<int>& cpus);

#endif
