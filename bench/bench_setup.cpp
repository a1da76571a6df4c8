// The setup's benchmark: Apply+Test from the click to the new tray tool's icon,
// with a tool running for the default file (its warning answered at once, and
// the box's open time left out) and with none, against starting a trivial C
// program, with the setup's looks for the old tool counted. It boots a device of
// its own without the startup programs, so that no tool runs for the default
// file until the first Apply+Test starts one, opens the setup on it, drives both
// through the control interface in-process, and times what happens on the device
// from the device's journal.
//
// Command line: --applies=N (default 200) Apply+Tests of each kind in each
// placement; --table=PATH appends the rows to a Markdown table (bench/run).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "apply_test.h"
#include "temporary_device.h"
#include "bench_report.h"
#include "setup_driver.h"
#include "tray_driver.h"

namespace {

constexpr int kDefaultApplies = 200;
constexpr std::string_view kAppliesFlag = "--applies=";

int Applies(int argc, char** argv) {
  int n = kDefaultApplies;
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]).starts_with(kAppliesFlag)) n = std::atoi(argv[i] + kAppliesFlag.size());
  return n < 1 ? 1 : n;
}

int Run(int argc, char** argv) {
  int applies = Applies(argc, argv);
  Table table(argc, argv);
  TemporaryDevice device;
  TrayDriver tray(device);
  SetupDriver setup(device);
  Table::Note("bench_setup: " + std::to_string(applies) +
              " Apply+Tests of each kind a placement, on a device of its own");
  setup.Open();
  MeasureApplyTest(device, setup, tray, table, applies);
  setup.Close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_setup: %s\n", e.what());
    return 1;
  }
}
