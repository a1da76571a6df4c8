/*
 * Reads, selects and sets CPU affinity, with CPU lists kept in ascending order from the kernel's
 * mask onward.
 */
#include "cpu_affinity.h"

#include <sched.h>

#include <algorithm>

std::vector<int> AllowedCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cpus;
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) cpus.push_back(c);
  return cpus;
}

std::vector<int> PickCpus(std::size_t count) {
  std::vector<int> allowed = AllowedCpus();
  if (allowed.size() < count) return allowed;
  // With CPUs 0 to 7 allowed and a count of 2, this gives 6 and 7.
  return {allowed.end() - static_cast<std::ptrdiff_t>(count), allowed.end()};
}

std::vector<int> OtherCpus(const std::vector<int>& all, const std::vector<int>& taken) {
  std::vector<int> others;
  for (int c : all)
    if (std::find(taken.begin(), taken.end(), c) == taken.end()) others.push_back(c);
  return others;
}

// An empty list makes an empty mask, which the kernel refuses, so the result is false.
bool RunOn(pid_t pid, const std::vector<int>& cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int c : cpus) CPU_SET(c, &set);
  return ::sched_setaffinity(pid, sizeof set, &set) == 0;
}
