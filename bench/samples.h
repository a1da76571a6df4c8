// What a benchmark says about a set of timings: how many, the median, the 10th,
// 90th and 99th percentiles, and the range. The median leads, because a run on a
// shared machine has outliers both ways; p99 says how bad the tail is.
#ifndef TAVRO_BENCH_SAMPLES_H
#define TAVRO_BENCH_SAMPLES_H

#include <cstddef>
#include <vector>

struct Summary {
  std::size_t count = 0;
  double median = -1;  // -1 (every field) when there are no samples
  double p10 = -1;
  double p90 = -1;
  double p99 = -1;
  double min = -1;
  double max = -1;
};

Summary Summarize(std::vector<double> samples);

// One value taken once (a memory size, a count): every figure is that value.
Summary Single(double value);

#endif
