/*
 * Reads a runner's words, runs its measurements and turns a std::exception into exit status 1.
 * Counts are written through their pointers before `measure` is called, so the callback can read
 * the caller's variables directly. The placement loop builds a new plan for each row and hands the
 * same one to `place`, then to `measure`.
 */
#include "runner.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

constexpr std::string_view kTableFlag = "--table=";

// The value of the last word that starts with `flag`, if any.
bool LastValue(int argc, char** argv, std::string_view flag, std::string_view& value) {
  bool found = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    if (!word.starts_with(flag)) continue;
    value = word.substr(flag.size());
    found = true;
  }
  return found;
}

void ReadCounts(int argc, char** argv, std::initializer_list<CountFlag> counts) {
  for (const CountFlag& count : counts) {
    std::string_view value;
    // atoi gives 0 for text that is not a number, so "--repetitions=abc" ends as 1 after the clamp
    // below, not as the default.
    if (LastValue(argc, argv, count.name, value)) *count.value = std::atoi(std::string(value).c_str());
    if (*count.value < 1) *count.value = 1;
  }
}

}  // namespace

int RunBenchmark(const char* name, int argc, char** argv, std::initializer_list<CountFlag> counts,
                 const std::function<void(Table&)>& measure) {
  try {
    ReadCounts(argc, argv, counts);
    std::string_view path;
    // LastValue writes only on a match, so without the flag the path stays empty.
    LastValue(argc, argv, kTableFlag, path);
    Table table{std::string(path)};
    measure(table);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 1;
  }
}

void ForEachPlacement(std::size_t roles, const std::function<void(const CpuPlan&)>& place,
                      const std::function<void(const CpuPlan&)>& measure) {
  for (const PlacementRow& p : kPlacements) {
    CpuPlan plan(p.placement, roles);
    if (!plan.possible()) {
      Table::Note("  " + std::string(p.label) + ": skipped, too few CPUs");
      continue;
    }
    place(plan);
    measure(plan);
  }
  place(CpuPlan(Placement::Scheduler, roles));
}
