// What a benchmark prints about a set of timings: how many, their median and their
// range. The median, because a run on a shared machine has outliers both ways.
#ifndef TAVRO_BENCH_SAMPLES_H
#define TAVRO_BENCH_SAMPLES_H

#include <cstddef>
#include <vector>

struct Summary {
  std::size_t count = 0;
  double median = -1;  // -1 when there are no samples
  double min = -1;
  double max = -1;
};

Summary Summarize(std::vector<double> samples);

#endif
