/*
 * Reads a process's memory use and scheduling counts from its text files under /proc. SumOfFields
 * does the parsing for the memory figures and the context switches, and gives -1 for what it can't
 * find; the functions that return bytes turn that into 0. The figures come from separate reads, so
 * they may belong to slightly different moments.
 */
#include "proc_stats.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ProcFile(pid_t pid, const char* name) { return "/proc/" + std::to_string(pid) + "/" + name; }

// The sum of the "NAME: value" lines of a /proc file whose names are in `names`;
// -1 when none is there.
template <std::size_t N>
long long SumOfFields(const std::string& path, const char* const (&names)[N]) {
  std::ifstream in(path);
  long long sum = -1;
  std::string line, name;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    long long value;
    // Lines whose second word is no number, such as the process's name, are passed over.
    if (!(words >> name >> value)) continue;
    // The first match replaces the -1 by 0 before adding: private pages of 100 and 40 kB give 140,
    // not 139.
    for (const char* wanted : names)
      if (name == wanted) sum = (sum < 0 ? 0 : sum) + value;
  }
  return sum;
}

constexpr const char* kResident[] = {"VmRSS:"};
constexpr const char* kPeak[] = {"VmHWM:"};
constexpr const char* kPrivate[] = {"Private_Clean:", "Private_Dirty:"};
constexpr const char* kSwitches[] = {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"};

}  // namespace

ProcessMemory MemoryOf(pid_t pid) {
  return {SumOfFields(ProcFile(pid, "status"), kResident), SumOfFields(ProcFile(pid, "status"), kPeak),
          SumOfFields(ProcFile(pid, "smaps_rollup"), kPrivate)};
}

namespace {

std::size_t KbInBytes(long long kb) { return kb > 0 ? static_cast<std::size_t>(kb) * 1024 : 0; }

}  // namespace

std::size_t ResidentBytes(pid_t pid) { return KbInBytes(MemoryOf(pid).rss); }

std::size_t PeakBytes(pid_t pid) { return KbInBytes(MemoryOf(pid).peak); }

Wakeups WakeupsOf(pid_t pid) {
  Wakeups w;
  std::ifstream in(ProcFile(pid, "schedstat"));
  long long onCpu, waiting;
  // The third number of schedstat counts the turns on a CPU; the first two are read only to reach
  // it.
  if (!(in >> onCpu >> waiting >> w.runs)) w.runs = -1;
  w.switches = SumOfFields(ProcFile(pid, "status"), kSwitches);
  return w;
}
