/*
 * Turns measured summaries into report text: values are rounded for reading, a median is set
 * against its floor, and the row goes to stdout and, given a path, to a Markdown file. Compare,
 * Judge or Verdict must fill the row first, since Table::Add prints ratio, target and verdict as
 * it finds them.
 */
#include "bench_report.h"

#include <cstdio>
#include <fstream>
#include <string_view>

namespace {

// Three significant digits or so, without an exponent; whole numbers (counts,
// sizes) as they are.
std::string Number(double v) {
  char text[32];
  bool whole = v == static_cast<double>(static_cast<long long>(v));
  // Whole numbers lose their decimals; otherwise 150.7 gives 151, 12.34 gives 12.3 and 3.456 gives
  // 3.46.
  const char* format = whole || v >= 100 || v <= -100 ? "%.0f" : v >= 10 || v <= -10 ? "%.1f" : "%.2f";
  std::snprintf(text, sizeof text, format, v);
  return text;
}

std::string Value(double v, const std::string& unit) {
  // A negative value means no figure, so the dash carries no unit.
  if (v < 0) return "–";
  return unit.empty() ? Number(v) : Number(v) + " " + unit;
}

}  // namespace

std::string Ratio(double r) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f×", r);
  return text;
}

std::string Amount(double v, const std::string& unit) { return Value(v, unit); }

void Compare(Row& row, double floor, const std::string& floorName) {
  if (row.summary.median >= 0 && floor > 0) row.ratio = Ratio(row.summary.median / floor) + " " + floorName;
}

void Judge(Row& row, double floor, const std::string& floorName, double target) {
  Compare(row, floor, floorName);
  row.target = "≤ " + Ratio(target);
  // With a ratio that came in empty, this also keeps a zero floor out of the division. The
  // quotient is judged unrounded: 4.004 against 4 shows as 4.00× yet is NOT MET.
  if (row.ratio.empty()) row.verdict = "no figure";
  else row.verdict = row.summary.median / floor <= target ? "met" : "NOT MET";
}

void Verdict(Row& row, bool met, const std::string& target) {
  row.target = target;
  row.verdict = met ? "met" : "NOT MET";
}

void Table::Add(const Row& row) {
  const Summary& s = row.summary;
  bool single = s.count == 1;
  std::string spread = single ? "" : "p10 " + Number(s.p10) + ", p90 " + Number(s.p90) + ", p99 " + Number(s.p99) + ", ";
  std::printf("  %s [%s]: %s (%sn %zu)", row.figure.c_str(), row.placement.c_str(), Value(s.median, row.unit).c_str(),
              spread.c_str(), s.count);
  if (!row.ratio.empty()) std::printf("; %s", row.ratio.c_str());
  if (!row.target.empty()) std::printf("; target %s: %s", row.target.c_str(), row.verdict.c_str());
  std::printf("\n");
  std::fflush(stdout);
  if (path_.empty()) return;
  std::ofstream out(path_, std::ios::app);
  // A single sample has no spread; its cells stay empty but present, so the columns still line up.
  auto cell = [&](double v) { return single ? std::string() : Value(v, row.unit); };
  out << "| " << row.figure << " | " << row.placement << " | " << s.count << " | " << Value(s.median, row.unit)
      << " | " << cell(s.p10) << " | " << cell(s.p90) << " | " << cell(s.p99) << " | " << row.ratio << " | "
      << row.target << " | " << (row.verdict == "NOT MET" ? "**NOT MET**" : row.verdict) << " |\n";
}

void Table::Note(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}
