// How long `tavro` takes from its start to its icon shown, against starting a
// trivial C program, for each placement of the processes on the CPUs.
#ifndef TAVRO_BENCH_START_TO_ICON_H
#define TAVRO_BENCH_START_TO_ICON_H

#include "temporary_device.h"
#include "bench_report.h"
#include "tray_driver.h"

// Starts and quits `repetitions` tray tools and as many trivial programs in each
// placement, taken in turns, and adds their rows to `table`; throws
// std::runtime_error when a program fails.
void MeasureStartToIcon(const TemporaryDevice& device, TrayDriver& driver, Table& table, int repetitions);

#endif
