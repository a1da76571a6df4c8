// What the kernel says about a running process: the CPU time it has used and the
// memory it holds, from /proc.
#ifndef TAVRO_BENCH_PROC_STATS_H
#define TAVRO_BENCH_PROC_STATS_H

#include <sys/types.h>

// User plus system time used so far, in clock ticks (utime + stime of
// /proc/PID/stat); -1 when the process is gone.
long long CpuTicks(pid_t pid);

// Sizes in kB (the kernel's kB: 1024 bytes), -1 where /proc/PID/status has none.
struct ProcessMemory {
  long long rss = -1;   // VmRSS: resident now
  long long peak = -1;  // VmHWM: the most it was resident
  long long anon = -1;  // RssAnon: of VmRSS, its own memory
  long long file = -1;  // RssFile: of VmRSS, pages of its files and libraries
};
ProcessMemory MemoryOf(pid_t pid);

#endif
