#include "proc_stats.h"

#include <fstream>
#include <sstream>
#include <string>

long long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return -1;
  // The name in parentheses may hold blanks; the fields after it are numbered
  // from 3 (the state), so utime and stime, fields 14 and 15, are the 12th and 13th.
  std::size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  long long utime = -1, stime = -1;
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n == 14) utime = std::stoll(field);
    if (n == 15) stime = std::stoll(field);
  }
  return utime < 0 || stime < 0 ? -1 : utime + stime;
}

ProcessMemory MemoryOf(pid_t pid) {
  struct Row {
    const char* name;
    long long ProcessMemory::*field;
  };
  static constexpr Row kRows[] = {
      {"VmRSS:", &ProcessMemory::rss},
      {"VmHWM:", &ProcessMemory::peak},
      {"RssAnon:", &ProcessMemory::anon},
      {"RssFile:", &ProcessMemory::file},
  };
  ProcessMemory m;
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string name;
  long long kb;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    if (!(words >> name >> kb)) continue;
    for (const Row& row : kRows)
      if (name == row.name) m.*row.field = kb;
  }
  return m;
}
