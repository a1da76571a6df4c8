// How long `tavro` takes from its start to its icon shown, against starting a
// trivial program built the same way.
#ifndef TAVRO_BENCH_START_TO_ICON_H
#define TAVRO_BENCH_START_TO_ICON_H

#include "bench_device.h"
#include "tray_driver.h"

// Starts and quits `repetitions` tray tools and as many trivial programs, and
// prints the medians, their ratio and the verdict; throws std::runtime_error
// when a program fails.
void MeasureStartToIcon(const BenchDevice& device, TrayDriver& driver, int repetitions);

#endif
