#include "bench_report.h"

#include <cstdio>

namespace {

constexpr auto kPhaseBudget = std::chrono::seconds(120);

}  // namespace

void PrintSummary(const char* what, const Summary& s, const char* unit) {
  std::printf("  %-34s median %8.3f %s  (%zu samples, min %.3f, max %.3f)\n", what, s.median, unit, s.count, s.min,
              s.max);
}

const char* Verdict(bool met) { return met ? "met" : "NOT MET"; }

void PrintRatio(double measured, double floor, double target) {
  double ratio = measured / floor;
  std::printf("  ratio %.2f (target: at most %g): %s\n", ratio, target, Verdict(ratio <= target));
  std::fflush(stdout);
}

PhaseBudget::PhaseBudget(int repetitions) : repetitions_(repetitions) {}

bool PhaseBudget::Allows(int done) const {
  if (done >= repetitions_) return false;
  if (std::chrono::steady_clock::now() - began_ < kPhaseBudget) return true;
  std::printf("  (stopped after %d of %d: the phase ran out of time)\n", done, repetitions_);
  return false;
}
