// The tray tool's benchmarks, each against a floor measured in the same run and
// placed alike: start to icon against starting a trivial C program, tap to menu
// against a round trip after the same rest, resident and private memory against a
// sleeping trivial C program, and wake-ups over ten seconds idle against the
// same sleeping program. It boots a device of its own without the startup
// programs, drives it through the control interface in-process, and times what
// happens on the device from the device's journal.
//
// Command line: --repetitions=N (default 200) starts and taps in each placement;
// --table=PATH appends the rows to a Markdown table (bench/run).
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "temporary_device.h"
#include "bench_report.h"
#include "host_process.h"
#include "proc_stats.h"
#include "runner.h"
#include "start_to_icon.h"
#include "tap_to_menu.h"
#include "tray_driver.h"

namespace {

constexpr long long kPrivateTargetKb = 300;
constexpr auto kIdleSpan = std::chrono::seconds(10);
// After the last command, before the idle span: the device has the runner's
// connections to close first.
constexpr auto kIdleSettle = std::chrono::milliseconds(100);

// A sleeping trivial C program, up once it has said so.
class Sleeper {
 public:
  Sleeper() : program_({ProgramDir() + "/trivial_sleeper"}, {}, {"", &out_}) {
    char c = 0;
    while (::read(out_, &c, 1) == 1 && c != '\n') {
    }
  }
  ~Sleeper() { ::close(out_); }
  Sleeper(const Sleeper&) = delete;
  Sleeper& operator=(const Sleeper&) = delete;
  pid_t pid() const { return program_.pid(); }

 private:
  int out_ = -1;
  RunningProgram program_;
};

const char* const kIdlePlacement = "as the scheduler places them";

void MeasureMemory(Table& table, pid_t tool, pid_t sleeper) {
  ProcessMemory t = MemoryOf(tool), s = MemoryOf(sleeper);
  Row rss{"resident memory, VmRSS (tavro)", kIdlePlacement, Single(static_cast<double>(t.rss)), "KB", "", "", ""};
  Row priv{"private memory, Private_Clean + Private_Dirty (tavro)", kIdlePlacement,
           Single(static_cast<double>(t.priv)), "KB", "", "", ""};
  Compare(rss, static_cast<double>(s.rss), "the sleeping C program");
  Compare(priv, static_cast<double>(s.priv), "the sleeping C program");
  Verdict(priv, t.priv >= 0 && t.priv <= kPrivateTargetKb, "≤ " + std::to_string(kPrivateTargetKb) + " KB");
  table.Add(rss);
  table.Add({"  floor: resident memory (sleeping C program)", kIdlePlacement, Single(static_cast<double>(s.rss)),
             "KB", "", "", ""});
  table.Add(priv);
  table.Add({"  floor: private memory (sleeping C program)", kIdlePlacement, Single(static_cast<double>(s.priv)),
             "KB", "", "", ""});
}

// A measurement over a span of time: here the sleep is the measurement.
void MeasureIdle(Table& table, pid_t tool, pid_t sleeper, pid_t device) {
  std::this_thread::sleep_for(kIdleSettle);
  Wakeups t0 = WakeupsOf(tool), s0 = WakeupsOf(sleeper), d0 = WakeupsOf(device);
  std::this_thread::sleep_for(kIdleSpan);
  Wakeups t1 = WakeupsOf(tool), s1 = WakeupsOf(sleeper), d1 = WakeupsOf(device);
  std::string span = std::to_string(kIdleSpan.count()) + " s idle";
  auto count = [](long long a, long long b) { return Single(static_cast<double>(b - a)); };
  Row runs{"wake-ups in " + span + ", schedstat runs (tavro)", kIdlePlacement, count(t0.runs, t1.runs), "", "",
           "", ""};
  Row switches{"wake-ups in " + span + ", context switches (tavro)", kIdlePlacement,
               count(t0.switches, t1.switches), "", "", "", ""};
  Verdict(runs, t1.runs == t0.runs, "0");
  Verdict(switches, t1.switches == t0.switches, "0");
  table.Add(runs);
  table.Add(switches);
  table.Add({"  floor: wake-ups, schedstat runs (sleeping C program)", kIdlePlacement, count(s0.runs, s1.runs), "",
             "", "", ""});
  table.Add({"  beside it: wake-ups, schedstat runs (tavro-device)", kIdlePlacement, count(d0.runs, d1.runs), "",
             "", "", ""});
}

void Measure(Table& table, int repetitions) {
  TemporaryDevice device;
  TrayDriver driver(device);
  Table::Note("bench_tray: " + std::to_string(repetitions) + " starts and taps a placement, on a device of its own");
  MeasureStartToIcon(device, driver, table, repetitions);
  TrayTool tool = driver.Open(driver.FreshConfig());
  MeasureTapToMenu(device, driver, tool, table, repetitions);
  Sleeper sleeper;
  device.Control({"wait", "idle"});
  MeasureMemory(table, tool.pid, sleeper.pid());
  MeasureIdle(table, tool.pid, sleeper.pid(), device.pid());
  driver.Quit(tool);
}

}  // namespace

int main(int argc, char** argv) {
  int repetitions = 200;
  return RunBenchmark("bench_tray", argc, argv, {{"--repetitions=", &repetitions}},
                      [&](Table& table) { Measure(table, repetitions); });
}
