// How long the setup's Apply+Test takes from the click to the new tray tool's
// icon, with a tool running for the default file and with none, against starting
// a trivial C program, for each placement of the processes on the CPUs.
#ifndef TAVRO_BENCH_APPLY_TEST_H
#define TAVRO_BENCH_APPLY_TEST_H

#include "temporary_device.h"
#include "bench_report.h"
#include "setup_driver.h"
#include "tray_driver.h"

// Runs `repetitions` Apply+Tests of each kind in each placement, taken in turns
// with as many trivial programs' starts, on the open setup `setup`, and adds
// their rows to `table`; no tray tool may run for the default file when it is
// called, and none does when it returns. Throws std::runtime_error when a step
// fails. Every process may use every CPU again afterwards.
void MeasureApplyTest(const TemporaryDevice& device, SetupDriver& setup, TrayDriver& tray, Table& table,
                      int repetitions);

#endif
