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
#include <string>

#include "apply_test.h"
#include "temporary_device.h"
#include "bench_report.h"
#include "runner.h"
#include "setup_driver.h"
#include "tray_driver.h"

namespace {

void Measure(Table& table, int applies) {
  TemporaryDevice device;
  TrayDriver tray(device);
  SetupDriver setup(device);
  Table::Note("bench_setup: " + std::to_string(applies) +
              " Apply+Tests of each kind a placement, on a device of its own");
  setup.Open();
  MeasureApplyTest(device, setup, tray, table, applies);
  setup.Close();
}

}  // namespace

int main(int argc, char** argv) {
  int applies = 200;
  return RunBenchmark("bench_setup", argc, argv, {{"--applies=", &applies}},
                      [&](Table& table) { Measure(table, applies); });
}
