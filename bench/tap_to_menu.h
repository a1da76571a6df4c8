// How long from a tap on the tray tool's icon to its menu open, against the raw
// AF_UNIX round trip, for each placement of the processes on the CPUs.
#ifndef TAVRO_BENCH_TAP_TO_MENU_H
#define TAVRO_BENCH_TAP_TO_MENU_H

#include "bench_device.h"
#include "tray_driver.h"

// Taps `tool`'s icon `repetitions` times in each placement and prints the
// medians, the ratios and the verdicts; throws std::runtime_error when a step
// fails. Every process may use every CPU again afterwards.
void MeasureTapToMenu(const BenchDevice& device, TrayDriver& driver, const TrayTool& tool, int repetitions);

#endif
