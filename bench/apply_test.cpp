// Apply+Test is timed on the device's clock, from the journal: from the click's
// WM_COMMAND handed to the setup to the new tool's Shell_NotifyIcon NIM_ADD. With
// a tool running, the setup shows a warning that a person answers; the time the
// box is open (its MessageBoxW to its end handed to the setup) is left out, and
// shown beside. The floor is a trivial C program's start to its first line.
//
// Both kinds end in a start: the device starts the new tool, which begins on the
// device's CPUs, so the floor's program is started there too. A repetition is a
// floor, an Apply+Test with none running (which leaves a tool running), a floor,
// an Apply+Test with that tool running, and the new tool quit.
#include "apply_test.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "apply_test_stamps.h"
#include "placement.h"
#include "runner.h"
#include "trivial_program.h"

namespace {

constexpr double kTargetRatio = 4.0;

// The new tool inherits the device's CPUs; the old one is placed once it runs.
enum Role : std::size_t { kDevice, kSetup, kOldTool, kRunner, kRoles };
const std::vector<std::string> kRoleNames = {"device and the tavro it starts", "setup", "old tavro", "runner"};

struct Stage {
  const char* label;
  Stamp from, to;
};
// Where an Apply+Test's time goes, step by step; the steps add up to its whole.
constexpr Stage kWarnedStages[] = {
    {"  of which: click → file saved", kClick, kSaved},
    {"  of which: file saved → warning box", kSaved, kBoxOpen},
    {"  of which: box answered → old tavro's window destroyed", kBoxEnd, kOldGone},
    {"  of which: window destroyed → the setup's look that finds none", kOldGone, kLastLook},
    {"  of which: that look → new tavro started", kLastLook, kStarted},
    {"  of which: started → connected to the device", kStarted, kConnected},
    {"  of which: connected → icon", kConnected, kIcon},
};
constexpr Stage kFreshStages[] = {
    {"  of which: click → file saved", kClick, kSaved},
    {"  of which: file saved → the setup's look that finds none", kSaved, kLastLook},
    {"  of which: that look → new tavro started", kLastLook, kStarted},
    {"  of which: started → connected to the device", kStarted, kConnected},
    {"  of which: connected → icon", kConnected, kIcon},
};

double Ms(int64_t from, int64_t to) { return static_cast<double>(to - from) / 1000; }

// The samples of one kind of Apply+Test.
struct Kind {
  Kind(const char* f, std::span<const Stage> s, bool w) : figure(f), stages(s), warned(w), steps(s.size()) {}

  const char* figure;
  std::span<const Stage> stages;
  bool warned;
  std::vector<double> total, box, looks;
  std::vector<std::vector<double>> steps;  // a row a stage

  void Add(const ApplyTestStamps& s) {
    double open = warned ? Ms(s.at[kBoxOpen], s.at[kBoxEnd]) : 0;
    total.push_back(Ms(s.at[kClick], s.at[kIcon]) - open);
    if (warned) box.push_back(open);
    looks.push_back(s.looks);
    for (std::size_t i = 0; i < stages.size(); ++i) steps[i].push_back(Ms(s.at[stages[i].from], s.at[stages[i].to]));
  }
};

struct Samples {
  Kind fresh{"Apply+Test click → new icon, none running (no warning)", kFreshStages, false};
  Kind warned{"Apply+Test click → new icon, a tool running (less the warning box's open time: a person answers it)",
              kWarnedStages, true};
  std::vector<double> line, exit;

  void Floor(const std::vector<int>& cpus) {
    TrivialStart t = StartTrivialProgram(cpus);
    line.push_back(t.line);
    exit.push_back(t.exit);
  }
};

Samples Measure(const CpuPlan& plan, SetupDriver& setup, TrayDriver& tray, int repetitions) {
  std::vector<int> cpus = plan.placement() == Placement::Scheduler ? std::vector<int>{} : plan.For(kDevice);
  Samples s;
  // Each floor goes before its Apply+Test in every other repetition, after it in
  // the others.
  for (int i = 0; i < repetitions; ++i) {
    bool floorFirst = i % 2 == 0;
    if (floorFirst) s.Floor(cpus);
    std::vector<JournalRecord> records = setup.ApplyTest(false);
    ApplyTestStamps fresh = ReadApplyTest(records, {setup.pid(), setup.form(), 0});
    s.fresh.Add(fresh);
    TrayTool old = tray.Shown(fresh.newTool, false, records);
    Place(plan, old.pid, kOldTool);
    s.Floor(cpus);
    records = setup.ApplyTest(true);
    ApplyTestStamps warned = ReadApplyTest(records, {setup.pid(), setup.form(), old.pid});
    s.warned.Add(warned);
    tray.Quit(tray.Shown(warned.newTool, false, records));
    if (!floorFirst) s.Floor(cpus);
  }
  return s;
}

std::string MeanAndMax(const std::vector<double>& counts) {
  double mean = std::accumulate(counts.begin(), counts.end(), 0.0) / static_cast<double>(counts.size());
  char text[64];
  std::snprintf(text, sizeof text, "mean %.2f, max %.0f", mean, *std::max_element(counts.begin(), counts.end()));
  return text;
}

void AddKind(Table& table, const std::string& where, const Kind& k, double floor) {
  Row row{k.figure, where, Summarize(k.total), "ms", "", "", ""};
  Judge(row, floor, "the C program's first line", kTargetRatio);
  table.Add(row);
  for (std::size_t i = 0; i < k.stages.size(); ++i)
    table.Add({k.stages[i].label, where, Summarize(k.steps[i]), "ms", "", "", ""});
  if (k.warned)
    table.Add({"  left out: the warning box open (the runner answers it at once)", where, Summarize(k.box), "ms", "",
               "", ""});
  table.Add({"  beside it: the setup's FindWindowW calls for \\windows\\tavro.tavro", where, Summarize(k.looks), "",
             MeanAndMax(k.looks), "", ""});
}

void PlaceAll(const CpuPlan& plan, const TemporaryDevice& device, const SetupDriver& setup) {
  Place(plan, device.pid(), kDevice);
  Place(plan, setup.pid(), kSetup);
  Place(plan, 0, kRunner);
}

}  // namespace

void MeasureApplyTest(const TemporaryDevice& device, SetupDriver& setup, TrayDriver& tray, Table& table,
                      int repetitions) {
  Table::Note("Apply+Test: the click's WM_COMMAND to the setup to the new tavro's Shell_NotifyIcon NIM_ADD on the "
              "device, against a trivial C program's start to its first line");
  auto place = [&](const CpuPlan& plan) { PlaceAll(plan, device, setup); };
  ForEachPlacement(kRoles, place, [&](const CpuPlan& plan) {
    Samples s = Measure(plan, setup, tray, repetitions);
    std::string where = plan.Describe(kRoleNames);
    Row line{"  floor: trivial C program, start → first line", where, Summarize(s.line), "ms", "", "", ""};
    AddKind(table, where, s.warned, line.summary.median);
    AddKind(table, where, s.fresh, line.summary.median);
    table.Add(line);
    table.Add({"  floor: trivial C program, start → exit", where, Summarize(s.exit), "ms", "", "", ""});
  });
}
