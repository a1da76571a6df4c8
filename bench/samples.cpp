#include "samples.h"

#include <algorithm>
#include <cmath>

namespace {

// The nearest-rank percentile of sorted samples: the smallest sample that at
// least `percent` per cent of them do not exceed.
double Percentile(const std::vector<double>& sorted, double percent) {
  auto rank = static_cast<std::size_t>(std::ceil(percent / 100 * static_cast<double>(sorted.size())));
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

Summary Summarize(std::vector<double> samples) {
  Summary s;
  s.count = samples.size();
  if (samples.empty()) return s;
  std::sort(samples.begin(), samples.end());
  std::size_t n = samples.size();
  s.median = n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
  s.p10 = Percentile(samples, 10);
  s.p90 = Percentile(samples, 90);
  s.p99 = Percentile(samples, 99);
  s.min = samples.front();
  s.max = samples.back();
  return s;
}

Summary Single(double value) { return {1, value, value, value, value, value, value}; }
