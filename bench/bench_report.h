// What the runners print: one row a figure, each with its placement, its median,
// p10, p90 and p99, its ratio to its floor and its target. A floor is a row of its
// own, printed under the figure it floors. Rows go to stdout as they are measured
// and, with --table=PATH, as Markdown table rows to the end of PATH, which
// bench/run gathers into one table.
#ifndef TAVRO_BENCH_BENCH_REPORT_H
#define TAVRO_BENCH_BENCH_REPORT_H

#include <string>

#include "samples.h"

struct Row {
  std::string figure;
  std::string placement;
  Summary summary;
  std::string unit;     // "µs", "ms", "KB", ...
  std::string ratio;    // "1.25× the relay"; empty for a floor
  std::string target;   // "≤ 1.2×"; empty when the figure has none
  std::string verdict;  // "met", "NOT MET" or empty
};

// "1.25×"
std::string Ratio(double r);
// "38.6 µs", "2512 KB", as the table shows values.
std::string Amount(double v, const std::string& unit);

// A figure against its floor: the ratio of their medians.
void Compare(Row& row, double floor, const std::string& floorName);
// The same, judged against at most `target` times.
void Judge(Row& row, double floor, const std::string& floorName, double target);
// The verdict on a target stated otherwise than as a ratio.
void Verdict(Row& row, bool met, const std::string& target);

class Table {
 public:
  // Appends to the table file at `path`; with none, the rows go to stdout only.
  explicit Table(std::string path) : path_(std::move(path)) {}
  // Prints the row and appends it to the table file.
  void Add(const Row& row);
  // A line of explanation on stdout only.
  static void Note(const std::string& text);

 private:
  std::string path_;
};

#endif
