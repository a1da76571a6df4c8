// A tap is one event after a rest: the device posts the tap to the tool, which
// has been waiting on another CPU, and the tool asks the device for two windows
// and then opens its menu. Where the two processes run decides most of what that
// costs (a wake-up on an idle CPU costs many times one on a CPU that is running),
// so the taps and the floor are measured for each placement, like with like.
// The floor is the raw round trip back to back, as the SendMessageW benchmark has
// it; beside it, one raw round trip before each tap, when both ends have rested
// about as long as the tool has, which is closer to what a tap meets.
// The runner, and the control commands it starts, stay off the CPUs a placement
// picks.
#include "tap_to_menu.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_report.h"
#include "cpu_affinity.h"
#include "raw_round_trip.h"
#include "samples.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTargetRatio = 6.0;
constexpr int kRawBatches = 25;
constexpr int kRawRoundTrips = 1000;

// Where each process runs: an index into the CPUs picked for the run, or kAny
// for wherever the scheduler puts it. The raw round trip's ends are the runner
// and its peer.
constexpr int kAny = -1;
struct Placement {
  const char* label;
  int device, tray, runner, peer;
};
constexpr Placement kPlacements[] = {
    // label                          device  tray  runner  peer
    {"as the scheduler places them", kAny, kAny, kAny, kAny},
    {"all on one CPU", 0, 0, 0, 0},
    {"each on a CPU of its own", 0, 1, 2, 3},
};
constexpr std::size_t kCpusNeeded = 4;

class TapBench {
 public:
  TapBench(const BenchDevice& device, TrayDriver& driver, const TrayTool& tool, int repetitions)
      : device_(device), driver_(driver), tool_(tool), repetitions_(repetitions) {}
  ~TapBench() { Place(kPlacements[0]); }
  TapBench(const TapBench&) = delete;
  TapBench& operator=(const TapBench&) = delete;

  void Run() {
    std::printf("tap to menu: the device's \"tap\" on the icon to tavro's TrackPopupMenuEx\n");
    // With too few CPUs left for the runner, a pinned placement would measure
    // the runner's own commands.
    bool canPin = picked_.size() == kCpusNeeded && !others_.empty();
    for (const Placement& p : kPlacements) {
      if (p.device != kAny && !canPin) {
        std::printf("== %s: skipped, it needs %zu CPUs and one more\n", p.label, kCpusNeeded);
        continue;
      }
      Measure(p);
    }
  }

 private:
  std::vector<int> CpusFor(int index) const {
    return index == kAny ? allowed_ : std::vector<int>{picked_[static_cast<std::size_t>(index)]};
  }
  // Where the runner goes between its raw round trips: its commands inherit it.
  std::vector<int> CommandCpus(const Placement& p) const { return p.device == kAny ? allowed_ : others_; }

  void Place(const Placement& p) {
    RunOn(device_.pid(), CpusFor(p.device));
    RunOn(tool_.pid, CpusFor(p.tray));
    RunOn(::getpid(), CommandCpus(p));
  }

  std::string Describe(const Placement& p) const {
    if (p.device == kAny) return p.label;
    auto cpu = [&](int index) { return std::to_string(picked_[static_cast<std::size_t>(index)]); };
    return std::string(p.label) + " (device " + cpu(p.device) + ", tavro " + cpu(p.tray) + ", raw ends " +
           cpu(p.runner) + " and " + cpu(p.peer) + ")";
  }

  // Batches of back-to-back round trips: microseconds a round trip in each.
  std::vector<double> RawBatches(const Placement& p, RawPeer& peer) {
    RunOn(::getpid(), CpusFor(p.runner));
    std::vector<double> batches = TimeRoundTripBatches(peer, kRawBatches, kRawRoundTrips);
    RunOn(::getpid(), CommandCpus(p));
    if (batches.empty()) throw std::runtime_error("the raw peer did not answer");
    return batches;
  }

  double RestedRoundTrip(const Placement& p, RawPeer& peer, int i) {
    RunOn(::getpid(), CpusFor(p.runner));
    auto before = Clock::now();
    bool answered = peer.RoundTrip(i, 1) == i + 1;
    auto after = Clock::now();
    RunOn(::getpid(), CommandCpus(p));
    if (!answered) throw std::runtime_error("the raw peer did not answer");
    return std::chrono::duration<double, std::micro>(after - before).count();
  }

  void Measure(const Placement& p) {
    Place(p);
    RawPeer peer(p.peer == kAny ? -1 : picked_[static_cast<std::size_t>(p.peer)]);
    std::vector<double> before = RawBatches(p, peer);
    std::vector<double> taps, rested;
    PhaseBudget budget(repetitions_);
    for (int i = 0; budget.Allows(i); ++i) {
      rested.push_back(RestedRoundTrip(p, peer, i));
      taps.push_back(static_cast<double>(driver_.TapToMenu(tool_)));
    }
    std::vector<double> after = RawBatches(p, peer);
    Print(p, Summarize(taps), before, after, Summarize(rested));
  }

  void Print(const Placement& p, const Summary& taps, const std::vector<double>& before,
             const std::vector<double>& after, const Summary& rested) {
    std::vector<double> all = before;
    all.insert(all.end(), after.begin(), after.end());
    double floor = Summarize(all).median;
    std::printf("== %s\n", Describe(p).c_str());
    PrintSummary("tavro, tap to menu", taps, "us");
    std::printf("  %-34s median %8.3f us  (%zu batches of %d, before the taps %.3f, after %.3f)\n",
                "raw AF_UNIX round trip", floor, all.size(), kRawRoundTrips, Summarize(before).median,
                Summarize(after).median);
    PrintSummary("raw round trip after a rest", rested, "us");
    std::printf("    (tap to menu is %.2f of these)\n", taps.median / rested.median);
    PrintRatio(taps.median, floor, kTargetRatio);
  }

  const BenchDevice& device_;
  TrayDriver& driver_;
  const TrayTool& tool_;
  int repetitions_;
  std::vector<int> allowed_ = AllowedCpus();
  std::vector<int> picked_ = PickCpus(kCpusNeeded);
  std::vector<int> others_ = OtherCpus(allowed_, picked_);
};

}  // namespace

void MeasureTapToMenu(const BenchDevice& device, TrayDriver& driver, const TrayTool& tool, int repetitions) {
  TapBench bench(device, driver, tool, repetitions);
  bench.Run();
}
