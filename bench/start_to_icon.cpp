// Both starts are timed on the runner's clock from just before its posix_spawn:
// the trivial program's to the first line it writes into a pipe (and to its
// end), the tray tool's to the device's stamp of its Shell_NotifyIcon NIM_ADD,
// read from the journal and put on the runner's clock (DeviceClock). Each is a
// start that ends in one wake-up of another process: the runner's on the line,
// the device's on the icon. The two are taken in turns, so that a machine that
// slows down or speeds up during the run weighs on both alike.
//
// The runner starts both; it moves to the program's CPU to start it and back
// (StartProgram), so the program starts where its placement puts it.
#include "start_to_icon.h"

#include <chrono>
#include <string>
#include <vector>

#include "device_clock.h"
#include "placement.h"
#include "runner.h"
#include "trivial_program.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTargetRatio = 1.2;

enum Role : std::size_t { kDevice, kProgram, kRunner, kRoles };
const std::vector<std::string> kRoleNames = {"device", "program", "runner"};

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Starts {
  std::vector<double> tray, toConnect, connectToIcon, line, exit;
};

Starts Measure(const CpuPlan& plan, TrayDriver& driver, const DeviceClock& clock, int repetitions) {
  std::vector<int> cpus = plan.placement() == Placement::Scheduler ? std::vector<int>{} : plan.For(kProgram);
  Starts s;
  auto floor = [&] {
    TrivialStart t = StartTrivialProgram(cpus);
    s.line.push_back(t.line);
    s.exit.push_back(t.exit);
  };
  // The floor goes first in every other repetition, after the tool in the others.
  for (int i = 0; i < repetitions; ++i) {
    if (i % 2 == 0) floor();
    Clock::time_point started;
    TrayTool tool = driver.Spawn(driver.FreshConfig(), cpus, started);
    s.tray.push_back(Milliseconds(clock.ToSteady(tool.iconAt) - started));
    s.toConnect.push_back(Milliseconds(clock.ToSteady(tool.connectAt) - started));
    s.connectToIcon.push_back(static_cast<double>(tool.iconAt - tool.connectAt) / 1000);
    driver.Quit(tool);
    if (i % 2 == 1) floor();
  }
  return s;
}

}  // namespace

void MeasureStartToIcon(const TemporaryDevice& device, TrayDriver& driver, Table& table, int repetitions) {
  Table::Note("start to icon: posix_spawn of tavro to its Shell_NotifyIcon NIM_ADD on the device, "
              "against a trivial C program");
  DeviceClock clock(device);
  Table::Note("  (the device's clock is read to within " + std::to_string(clock.uncertainty().count()) + " µs)");
  auto place = [&](const CpuPlan& plan) {
    Place(plan, device.pid(), kDevice);
    Place(plan, 0, kRunner);
  };
  ForEachPlacement(kRoles, place, [&](const CpuPlan& plan) {
    Starts s = Measure(plan, driver, clock, repetitions);
    std::string where = plan.Describe(kRoleNames);
    Row tray{"start → icon (tavro)", where, Summarize(s.tray), "ms", "", "", ""};
    Row line{"  floor: trivial C program, start → first line", where, Summarize(s.line), "ms", "", "", ""};
    Judge(tray, line.summary.median, "the C program's first line", kTargetRatio);
    table.Add(tray);
    table.Add({"  of which: start → connected to the device", where, Summarize(s.toConnect), "ms", "", "", ""});
    table.Add({"  of which: connected → icon", where, Summarize(s.connectToIcon), "ms", "", "", ""});
    table.Add(line);
    table.Add({"  floor: trivial C program, start → exit", where, Summarize(s.exit), "ms", "", "", ""});
  });
}
