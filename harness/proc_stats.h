// What the kernel says about a running process, from /proc: the memory it holds
// and how often it has been woken.
#ifndef TAVRO_HARNESS_PROC_STATS_H
#define TAVRO_HARNESS_PROC_STATS_H

#include <sys/types.h>

#include <cstddef>

// Sizes in KB (the kernel's kB: 1024 bytes), -1 where /proc has none.
struct ProcessMemory {
  long long rss = -1;      // VmRSS of /proc/PID/status: resident now
  long long peak = -1;     // VmHWM of /proc/PID/status: the most resident so far
  // Private_Clean + Private_Dirty of /proc/PID/smaps_rollup: the resident pages
  // no other process shares, which is what one more such process costs.
  long long priv = -1;
};
ProcessMemory MemoryOf(pid_t pid);
// Its resident memory now and at the most so far, in bytes; 0 when unread.
std::size_t ResidentBytes(pid_t pid);
std::size_t PeakBytes(pid_t pid);

// How many times the process has been put on a CPU, by the scheduler's own
// counters: the third field of /proc/PID/schedstat (every run, however short),
// and the context switches of /proc/PID/status. -1 when the process is gone.
struct Wakeups {
  long long runs = -1;
  long long switches = -1;  // voluntary_ctxt_switches + nonvoluntary_ctxt_switches
};
Wakeups WakeupsOf(pid_t pid);

#endif
