// How the tray benchmark's phases print what they measured, and the time each
// phase may take: one line a figure, and one verdict line a target.
#ifndef TAVRO_BENCH_BENCH_REPORT_H
#define TAVRO_BENCH_BENCH_REPORT_H

#include <chrono>

#include "samples.h"

// "  WHAT   median M UNIT  (N samples, min A, max B)"
void PrintSummary(const char* what, const Summary& s, const char* unit);
// "  ratio R (target: at most T): met" or "...: NOT MET".
void PrintRatio(double measured, double floor, double target);
const char* Verdict(bool met);

// A phase that is still timing after its budget stops with what it has, saying so.
class PhaseBudget {
 public:
  explicit PhaseBudget(int repetitions);
  // Whether repetition `done` (counted from 0) may still run.
  bool Allows(int done) const;

 private:
  int repetitions_;
  std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
};

#endif
