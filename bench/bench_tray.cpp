// The tray tool's benchmarks, each against a floor measured in the same run on
// this machine: how long `tavro` takes from its start to its icon shown, against
// starting a trivial program; how long from a tap on its icon to its menu open,
// against the raw AF_UNIX round trip; how much CPU an idle `tavro` uses over ten
// seconds; and how much memory it holds. It boots a device of its own without
// the startup programs, so that it decides when a tray tool starts, and times
// what happens on the device from the device's journal, which leaves out the
// cost of the control commands that drive the run.
//
// Command line: --repetitions=N (or --benchmark_repetitions=N, which bench/run
// may pass to every benchmark) sets how many starts and taps are timed; other
// words are ignored.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "bench_device.h"
#include "bench_report.h"
#include "proc_stats.h"
#include "start_to_icon.h"
#include "tap_to_menu.h"
#include "tray_driver.h"

namespace {

constexpr long long kIdleTicks = 0;  // CPU ticks over the idle span
constexpr auto kIdleSpan = std::chrono::seconds(10);
// A tenth of what a common GTK tray icon tool holds on this machine, in bytes.
constexpr double kRssBytes = 2.7e6;

constexpr int kDefaultRepetitions = 30;
constexpr int kMostRepetitions = 1000;
const std::string_view kRepetitionFlags[] = {"--repetitions=", "--benchmark_repetitions="};

int Repetitions(int argc, char** argv) {
  int n = kDefaultRepetitions;
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    bool known = false;
    for (std::string_view flag : kRepetitionFlags)
      if (word.starts_with(flag)) {
        n = std::atoi(argv[i] + flag.size());
        known = true;
      }
    if (!known) std::fprintf(stderr, "bench_tray: ignoring %s\n", argv[i]);
  }
  return n < 1 ? 1 : n > kMostRepetitions ? kMostRepetitions : n;
}

// A measurement over a span of time: here the sleep is the measurement.
void MeasureIdleCpu(const TrayTool& tool) {
  long long before = CpuTicks(tool.pid);
  std::this_thread::sleep_for(kIdleSpan);
  long long after = CpuTicks(tool.pid);
  if (before < 0 || after < 0) throw std::runtime_error("the tray tool ended while idle");
  long long used = after - before;
  std::printf("idle CPU: tavro used %lld ticks in %lld s idle (%ld ticks a second; target: %lld): %s\n", used,
              static_cast<long long>(kIdleSpan.count()), ::sysconf(_SC_CLK_TCK), kIdleTicks,
              Verdict(used <= kIdleTicks));
  std::fflush(stdout);
}

void MeasureMemory(const TrayTool& tool) {
  ProcessMemory m = MemoryOf(tool.pid);
  if (m.rss < 0) throw std::runtime_error("no memory figures for the tray tool");
  // The kernel's kB are 1024 bytes; a MB here is a million.
  auto bytes = [](long long kb) { return static_cast<double>(kb) * 1024; };
  std::printf("resident memory: tavro VmRSS %.2f MB (%lld kB: its own %lld kB, files and libraries %lld kB), "
              "peak VmHWM %.2f MB (target: VmRSS at most %.1f MB): %s\n",
              bytes(m.rss) / 1e6, m.rss, m.anon, m.file, bytes(m.peak) / 1e6, kRssBytes / 1e6,
              Verdict(bytes(m.rss) <= kRssBytes));
  std::fflush(stdout);
}

int Run(int repetitions) {
  BenchDevice device;
  TrayDriver driver(device);
  std::printf("bench_tray: %d repetitions on a device of its own\n", repetitions);
  MeasureStartToIcon(device, driver, repetitions);
  TrayTool tool = driver.Open();
  MeasureTapToMenu(device, driver, tool, repetitions);
  MeasureIdleCpu(tool);
  MeasureMemory(tool);
  driver.Quit(tool);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(Repetitions(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_tray: %s\n", e.what());
    return 1;
  }
}
