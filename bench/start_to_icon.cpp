// The judged figure is timed on the runner's clock from just before it starts
// the tool itself to the device's stamp of the icon, so that, like the floor, it
// has posix_spawn in it. The device's own "start" entry is stamped once
// posix_spawn has returned in the device, and that can be after the new program
// has run for a while (when it runs on the device's CPU, the device waits for the
// CPU), so the journal alone understates a start; it is shown beside it.
// The three are taken in turns, so that a machine that slows down or speeds up
// during the run weighs on all alike.
#include "start_to_icon.h"

#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "bench_report.h"
#include "device_clock.h"
#include "host_process.h"
#include "samples.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTargetRatio = 3.0;
constexpr int kTrivialSeconds = 5;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct TrivialStart {
  double total;  // posix_spawn to waitpid, ms
  double spawn;  // of which posix_spawn itself
};

TrivialStart StartTrivialProgram() {
  auto began = Clock::now();
  pid_t pid = StartProgram({ProgramDir() + "/trivial_program"});
  auto spawned = Clock::now();
  if (WaitProgram(pid, kTrivialSeconds) != 0) throw std::runtime_error("trivial_program failed");
  return {Milliseconds(Clock::now() - began), Milliseconds(spawned - began)};
}

}  // namespace

void MeasureStartToIcon(const BenchDevice& device, TrayDriver& driver, int repetitions) {
  std::printf("start to icon: from starting tavro to its Shell_NotifyIcon NIM_ADD on the device\n");
  DeviceClock clock(device);
  std::vector<double> tray, journal, trivial, spawn;
  PhaseBudget budget(repetitions);
  for (int i = 0; budget.Allows(i); ++i) {
    TrivialStart t = StartTrivialProgram();
    trivial.push_back(t.total);
    spawn.push_back(t.spawn);
    Clock::time_point started;
    TrayTool ours = driver.Spawn(started);
    tray.push_back(Milliseconds(clock.ToSteady(ours.iconAt) - started));
    driver.Quit(ours);
    TrayTool opened = driver.Open();
    journal.push_back(static_cast<double>(opened.iconAt - opened.startedAt) / 1000);
    driver.Quit(opened);
  }
  Summary t = Summarize(tray), f = Summarize(trivial);
  PrintSummary("tavro, spawn to icon", t, "ms");
  std::printf("    (the device's clock read to within %.3f ms)\n",
              std::chrono::duration<double, std::milli>(clock.uncertainty()).count());
  PrintSummary("  journal's \"start\" to icon", Summarize(journal), "ms");
  PrintSummary("trivial program, spawn to exit", f, "ms");
  PrintSummary("  of which posix_spawn itself", Summarize(spawn), "ms");
  PrintRatio(t.median, f.median, kTargetRatio);
}
