// Tray tools side by side: devices booted with 1, 100 and 1,000 tools, all running
// at once, so that every figure at one size is taken in turns with the same figure
// at the others. For each size: the boot to all icons shown; taps on one tool
// again and again (warm) and on a tool picked at random (cold), p50 and p99; the
// device's resident and private memory and what it grows by a tool; each tool's
// private memory; and the time of `state`. The figure at one tool is the floor of
// the others. Beside them, a device with no program on it gives the device's own
// memory, measured with the device alone. Each round takes the sizes in another
// order, so that none always comes first.
//
// Command line: --taps=N (default 2000, so that a p99 is not one of the few
// largest) taps of each kind a size; --table=PATH
// appends the rows to a Markdown table (bench/run).
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_report.h"
#include "control_client.h"
#include "fleet.h"
#include "proc_stats.h"
#include "runner.h"
#include "tap_to_menu.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSizes[] = {1, 100, 1000};
// A device needs a descriptor a tool, and some of its own.
constexpr long long kSpareDescriptors = 256;
constexpr int kStateTimes = 30;
// Targets: p99 of a tap at 100 and at 1,000 tools at most 1.2 times that at one;
// the device's resident memory grows by at most 20 KB a tool.
constexpr double kP99Target = 1.2;
constexpr double kGrowthTargetKb = 20;
// What a further tray tool may hold that no other process shares.
constexpr double kEachToolTargetKb = 100;

const char* const kPlacement = "as the scheduler places them";

std::string Tools(int n) { return std::to_string(n) + (n == 1 ? " tool" : " tools"); }

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Measured {
  std::vector<double> warm, cold, state;
  std::size_t stateBytes = 0;
};

class ScaleBench {
 public:
  ScaleBench(Table& table, int taps) : taps_(taps), table_(table) {}

  void Run() {
    long long limit = EnsureDescriptors(kSizes[std::size(kSizes) - 1] + kSpareDescriptors);
    Table::Note("scale: devices with 1, 100 and 1,000 tray tools, side by side (descriptors allowed: " +
                std::to_string(limit) + ")");
    for (int size : kSizes) {
      if (size + kSpareDescriptors > limit) {
        Table::Note("  " + Tools(size) + ": skipped, the descriptor limit is too low");
        continue;
      }
      fleets_.push_back(std::make_unique<Fleet>(size));
      Table::Note("  booted " + Tools(size));
    }
    measured_.resize(fleets_.size());
    ReportDeviceAlone();
    ReportBoots();
    ReportMemory();
    Tap();
    TimeState();
    ReportTaps();
    ReportState();
  }

 private:
  int Size(std::size_t i) const { return static_cast<int>(fleets_[i]->tools().size()); }

  void ReportBoots() {
    for (std::size_t i = 0; i < fleets_.size(); ++i) {
      double ms = Microseconds(fleets_[i]->boot()) / 1000;
      Row row{"boot (device started) to all icons shown, " + Tools(Size(i)), kPlacement, Single(ms), "ms", "", "", ""};
      row.ratio = Amount(ms / Size(i), "ms") + " a tool";
      table_.Add(row);
    }
  }

  void ReportDeviceAlone() {
    TemporaryDevice alone;
    ProcessMemory memory = MemoryOf(alone.pid());
    table_.Add({"device resident memory, alone (no program on it)", kPlacement,
                Single(static_cast<double>(memory.rss)), "KB", "", "", ""});
    table_.Add({"device private memory, alone (no program on it)", kPlacement,
                Single(static_cast<double>(memory.priv)), "KB", "", "", ""});
  }

  void ReportMemory() {
    std::vector<ProcessMemory> devices;
    for (const auto& fleet : fleets_) devices.push_back(MemoryOf(fleet->device().pid()));
    for (std::size_t i = 0; i < fleets_.size(); ++i) {
      Row rss{"device resident memory, " + Tools(Size(i)), kPlacement, Single(static_cast<double>(devices[i].rss)),
              "KB", "", "", ""};
      Row priv{"device private memory, " + Tools(Size(i)), kPlacement,
               Single(static_cast<double>(devices[i].priv)), "KB", "", "", ""};
      if (i > 0) {
        double tools = Size(i) - Size(0);
        double rssGrowth = static_cast<double>(devices[i].rss - devices[0].rss) / tools;
        double privGrowth = static_cast<double>(devices[i].priv - devices[0].priv) / tools;
        rss.ratio = Amount(rssGrowth, "KB") + " a tool more than at 1";
        priv.ratio = Amount(privGrowth, "KB") + " a tool more than at 1";
        Verdict(rss, rssGrowth <= kGrowthTargetKb, "≤ " + Amount(kGrowthTargetKb, "KB") + " a tool");
      }
      table_.Add(rss);
      table_.Add(priv);
      std::vector<double> tools;
      for (const TrayTool& t : fleets_[i]->tools()) tools.push_back(static_cast<double>(MemoryOf(t.pid).priv));
      Row each{"private memory of each tray tool, " + Tools(Size(i)), kPlacement, Summarize(tools), "KB", "", "", ""};
      // With others beside it, what a tool holds alone is what one more costs.
      if (Size(i) > 1) Verdict(each, each.summary.median <= kEachToolTargetKb, "≤ " + Amount(kEachToolTargetKb, "KB"));
      table_.Add(each);
    }
  }

  // Round after round, each size in turn: a warm tap on its first tool, then a
  // cold one on another picked at random. Every tool is tapped once first,
  // untimed: a tool's first tap after its start asks the device for the boxes it
  // looks for, and later ones answer from what it kept, so without this the cold
  // taps of the largest fleet would be mostly first taps and those of the others
  // mostly not.
  void Tap() {
    for (const auto& fleet : fleets_)
      for (const TrayTool& tool : fleet->tools()) fleet->driver().TapToMenu(tool, std::chrono::microseconds(0));
    std::mt19937 random(13);
    for (int round = 0; round < taps_; ++round) {
      for (std::size_t turn = 0; turn < fleets_.size(); ++turn) {
        std::size_t i = (turn + static_cast<std::size_t>(round)) % fleets_.size();
        Fleet& fleet = *fleets_[i];
        const std::vector<TrayTool>& tools = fleet.tools();
        std::size_t other = tools.size() == 1 ? 0 : 1 + random() % (tools.size() - 1);
        measured_[i].warm.push_back(static_cast<double>(fleet.driver().TapToMenu(tools[0], kTapRest).total));
        measured_[i].cold.push_back(static_cast<double>(fleet.driver().TapToMenu(tools[other], kTapRest).total));
      }
    }
  }

  void TimeState() {
    for (int round = 0; round < kStateTimes; ++round) {
      for (std::size_t i = 0; i < fleets_.size(); ++i) {
        ControlConnection connection(fleets_[i]->device().socket());
        auto before = Clock::now();
        connection.Send({"state"});
        ControlAnswer answer = connection.Read();
        measured_[i].state.push_back(Microseconds(Clock::now() - before) / 1000);
        measured_[i].stateBytes = answer.out.size();
      }
    }
  }

  void ReportTaps() {
    for (std::size_t i = 0; i < fleets_.size(); ++i) {
      TapRow("tap → menu, warm (the same tool), ", i, measured_[i].warm, measured_[0].warm);
      TapRow("tap → menu, cold (a tool at random), ", i, measured_[i].cold, measured_[0].cold);
    }
  }

  void TapRow(const std::string& what, std::size_t i, const std::vector<double>& taps,
              const std::vector<double>& atOne) {
    Row row{what + Tools(Size(i)), kPlacement, Summarize(taps), "µs", "", "", ""};
    if (i > 0) {
      double ratio = row.summary.p99 / Summarize(atOne).p99;
      row.ratio = "p99 " + Ratio(ratio) + " that at 1";
      Verdict(row, ratio <= kP99Target, "p99 ≤ " + Ratio(kP99Target) + " that at 1");
    }
    table_.Add(row);
  }

  void ReportState() {
    for (std::size_t i = 0; i < fleets_.size(); ++i) {
      Row row{"`state` with " + std::to_string(Size(i)) + (Size(i) == 1 ? " icon" : " icons") + " (" +
                  Amount(static_cast<double>(measured_[i].stateBytes) / 1024, "KB") + " of JSON)",
              kPlacement, Summarize(measured_[i].state), "ms", "", "", ""};
      if (i > 0) Compare(row, Summarize(measured_[0].state).median, "that at 1");
      table_.Add(row);
    }
  }

  int taps_;
  Table& table_;
  std::vector<std::unique_ptr<Fleet>> fleets_;
  std::vector<Measured> measured_;
};

}  // namespace

int main(int argc, char** argv) {
  int taps = 2000;
  return RunBenchmark("bench_scale", argc, argv, {{"--taps=", &taps}},
                      [&](Table& table) { ScaleBench(table, taps).Run(); });
}
