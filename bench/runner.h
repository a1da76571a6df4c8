// What every benchmark runner does around its measurements. Its command line is
// words "--NAME=VALUE": the counts it takes (each at least 1; the last one given
// counts) and --table=PATH, which appends its rows to a Markdown table (bench/run).
// Words it does not know are left alone: bench/run gives every runner the same
// words, each taking its own. Whatever the measurements throw ends the runner
// with 1 and one line on stderr.
#ifndef TAVRO_BENCH_RUNNER_H
#define TAVRO_BENCH_RUNNER_H

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "bench_report.h"
#include "placement.h"

// A count the runner takes: "--repetitions=" and where it goes, which holds its
// default.
struct CountFlag {
  std::string_view name;
  int* value;
};

// Reads the command line, runs `measure` with the table, and returns what main
// returns; `name` begins the line of a failure.
int RunBenchmark(const char* name, int argc, char** argv, std::initializer_list<CountFlag> counts,
                 const std::function<void(Table&)>& measure);

// For each placement in turn (kPlacements) of a figure with `roles` processes:
// `place` puts the processes there and `measure` takes the figure. A placement
// the machine has too few CPUs for is noted and skipped. Once all are done,
// `place` is called with the scheduler's placement, so that what follows runs
// where the scheduler puts it.
void ForEachPlacement(std::size_t roles, const std::function<void(const CpuPlan&)>& place,
                      const std::function<void(const CpuPlan&)>& measure);

#endif
