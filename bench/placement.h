// Where the processes of a figure run. A wake-up on the CPU that has just gone to
// sleep costs a fraction of one on another CPU that idles, so a figure and its
// floor compare only when both ran placed alike, and every figure says how:
// all on one CPU, each on a CPU of its own, or wherever the scheduler puts them.
//
// A figure names its processes as roles (0, 1, 2, ...); its floor's processes
// take the CPUs of the roles they stand in for.
#ifndef TAVRO_BENCH_PLACEMENT_H
#define TAVRO_BENCH_PLACEMENT_H

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

enum class Placement { OneCpu, OwnCpus, Scheduler };

struct PlacementRow {
  Placement placement;
  const char* label;
};
inline constexpr PlacementRow kPlacements[] = {
    {Placement::OneCpu, "all on one CPU"},
    {Placement::OwnCpus, "each on a CPU of its own"},
    {Placement::Scheduler, "as the scheduler places them"},
};

const char* Label(Placement placement);

class CpuPlan {
 public:
  // Picks CPUs for `roles` processes, away from CPU 0 and the interrupts and
  // housekeeping that tend to land there.
  CpuPlan(Placement placement, std::size_t roles);

  Placement placement() const { return placement_; }
  // False when the machine lets this process use too few CPUs for the plan.
  bool possible() const { return possible_; }
  // The CPUs role `role` may use; with the scheduler's placement, all of them.
  std::vector<int> For(std::size_t role) const;
  // The first of them, or -1 for any.
  int CpuOf(std::size_t role) const;
  // "all on one CPU (CPU 14)", "each on a CPU of its own (device 12, tavro 13, ...)".
  std::string Describe(const std::vector<std::string>& roleNames) const;

 private:
  Placement placement_;
  std::vector<int> allowed_;
  std::vector<int> picked_;
  bool possible_ = true;
};

// The CPUs this process was allowed to run on when it started, in order.
std::vector<int> AllowedCpus();

// Lets the process (its main thread; 0: the caller) run only on `cpus`; false
// when it cannot.
bool RunOn(pid_t pid, const std::vector<int>& cpus);

// Runs `pid` on the CPUs of `role` in `plan`.
bool Place(const CpuPlan& plan, pid_t pid, std::size_t role);

#endif
