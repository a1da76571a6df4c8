// A tap is one event after a rest: the device posts the tap to the tool, which
// has been waiting for its next message, and the tool asks the device for two
// windows (is its About box or close question open?) and opens its menu. Its
// floor is what any answer to an event after a rest must pay: one round trip
// between two processes that have rested as long, placed as the device and the
// tool are (the runner stands in for the device, a forked peer for the tool).
// The taps and the round trips are taken in turns.
#include "tap_to_menu.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "placement.h"
#include "raw_round_trip.h"
#include "runner.h"

namespace {

using Clock = std::chrono::steady_clock;

// Targets: on the device's clock within 1.5 rested round trips; as the client
// sees it (its tap and the menu's news each cross a socket more) within 2.5.
constexpr double kTargetRatio = 1.5;
constexpr double kSeenTargetRatio = 2.5;

enum Role : std::size_t { kDevice, kTray, kRunner, kRoles };
const std::vector<std::string> kRoleNames = {"device", "tavro", "runner"};

// One round trip after `rest`, from the device's CPU to the peer on the tool's.
double RestedRoundTrip(const CpuPlan& plan, RawPeer& peer, int i) {
  RunOn(0, plan.For(kDevice));
  std::this_thread::sleep_for(kTapRest);
  auto before = Clock::now();
  bool answered = peer.RoundTrip(i, 1) == i + 1;
  auto after = Clock::now();
  RunOn(0, plan.For(kRunner));
  if (!answered) throw std::runtime_error("the raw peer did not answer");
  return std::chrono::duration<double, std::micro>(after - before).count();
}

}  // namespace

void MeasureTapToMenu(const TemporaryDevice& device, TrayDriver& driver, const TrayTool& tool, Table& table,
                      int repetitions) {
  Table::Note("tap to menu: the device's \"tap\" on the icon to tavro's TrackPopupMenuEx, and the tap sent to "
              "the menu's wait answered, after a rest of " +
              std::to_string(kTapRest.count() / 1000) + " ms, against a round trip after the same rest");
  auto place = [&](const CpuPlan& plan) {
    Place(plan, device.pid(), kDevice);
    Place(plan, tool.pid, kTray);
    Place(plan, 0, kRunner);
  };
  ForEachPlacement(kRoles, place, [&](const CpuPlan& plan) {
    RawPeer peer(plan.CpuOf(kTray));
    std::vector<double> taps, wakes, calls, clients, rested;
    // The floor goes first in every other repetition, second in the others.
    for (int i = 0; i < repetitions; ++i) {
      if (i % 2 == 0) rested.push_back(RestedRoundTrip(plan, peer, i));
      TapTimes t = driver.TapToMenu(tool, kTapRest);
      taps.push_back(static_cast<double>(t.total));
      wakes.push_back(static_cast<double>(t.wake));
      calls.push_back(static_cast<double>(t.calls));
      clients.push_back(t.client);
      if (i % 2 == 1) rested.push_back(RestedRoundTrip(plan, peer, i));
    }
    std::string where = plan.Describe(kRoleNames);
    Row tap{"tap → menu (tavro), on the device's clock", where, Summarize(taps), "µs", "", "", ""};
    Row seen{"tap → menu (tavro), as the tapping client sees it", where, Summarize(clients), "µs", "", "", ""};
    Row floor{"  floor: round trip after the same rest", where, Summarize(rested), "µs", "", "", ""};
    Judge(tap, floor.summary.median, "the rested round trip", kTargetRatio);
    Judge(seen, floor.summary.median, "the rested round trip", kSeenTargetRatio);
    table.Add(seen);
    table.Add(tap);
    table.Add({"  of which: tap handed over → tavro's first call", where, Summarize(wakes), "µs", "", "", ""});
    table.Add({"  of which: tavro's first call → its menu", where, Summarize(calls), "µs", "", "", ""});
    table.Add(floor);
  });
}
