/*
 * Turns a placement into CPU numbers and pins processes to them. CpuPlan takes its picks from the
 * CPUs that AllowedCpus remembers, For maps a role to its share of them, and Place hands that
 * share to RunOn. Callers check possible() first, since a plan without picks gives every role the
 * whole allowed set.
 */
#include "placement.h"

#include <sched.h>

const char* Label(Placement placement) {
  for (const PlacementRow& row : kPlacements)
    if (row.placement == placement) return row.label;
  return "?";
}

namespace {

std::vector<int> ReadAffinity() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cpus;
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) cpus.push_back(c);
  return cpus;
}

}  // namespace

// Read once: later the runner pins itself, and the plans must not shrink with it.
std::vector<int> AllowedCpus() {
  // The first call must come before any RunOn(0, ...), or the narrowed mask is what gets kept.
  static const std::vector<int> cpus = ReadAffinity();
  return cpus;
}

bool RunOn(pid_t pid, const std::vector<int>& cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int c : cpus) CPU_SET(c, &set);
  return ::sched_setaffinity(pid, sizeof set, &set) == 0;
}

CpuPlan::CpuPlan(Placement placement, std::size_t roles) : placement_(placement), allowed_(AllowedCpus()) {
  std::size_t wanted = placement == Placement::OwnCpus ? roles : placement == Placement::OneCpu ? 1 : 0;
  // The last CPUs, so that CPU 0 stays out of it.
  possible_ = allowed_.size() >= wanted + (wanted > 0 ? 1 : 0);
  // With CPUs 0 to 7 allowed and three roles on CPUs of their own, four must be there, and 5, 6
  // and 7 are picked. Scheduler wants none, so picked_ stays empty.
  if (possible_) picked_.assign(allowed_.end() - static_cast<std::ptrdiff_t>(wanted), allowed_.end());
}

std::vector<int> CpuPlan::For(std::size_t role) const {
  if (picked_.empty()) return allowed_;
  // OneCpu has a single pick whatever the role; with OwnCpus the role must be below the
  // constructor's `roles`.
  return {picked_[placement_ == Placement::OneCpu ? 0 : role]};
}

int CpuPlan::CpuOf(std::size_t role) const { return picked_.empty() ? -1 : For(role).front(); }

std::string CpuPlan::Describe(const std::vector<std::string>& roleNames) const {
  std::string s = Label(placement_);
  if (placement_ == Placement::OneCpu && !picked_.empty()) return s + " (CPU " + std::to_string(picked_[0]) + ")";
  if (placement_ != Placement::OwnCpus || picked_.empty()) return s;
  s += " (";
  for (std::size_t i = 0; i < roleNames.size() && i < picked_.size(); ++i)
    s += (i ? ", " : "") + roleNames[i] + " " + std::to_string(picked_[i]);
  return s + ")";
}

bool Place(const CpuPlan& plan, pid_t pid, std::size_t role) { return RunOn(pid, plan.For(role)); }
