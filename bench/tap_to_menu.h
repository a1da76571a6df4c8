// How long from a tap on the tray tool's icon to its menu open, against a round
// trip after the same rest, for each placement of the processes on the CPUs.
#ifndef TAVRO_BENCH_TAP_TO_MENU_H
#define TAVRO_BENCH_TAP_TO_MENU_H

#include <chrono>

#include "temporary_device.h"
#include "bench_report.h"
#include "tray_driver.h"

// The rest before each tap and each round trip of its floor.
inline constexpr std::chrono::microseconds kTapRest{5000};

// Taps `tool`'s icon `repetitions` times in each placement and adds the rows to
// `table`; throws std::runtime_error when a step fails. Every process may use
// every CPU again afterwards.
void MeasureTapToMenu(const TemporaryDevice& device, TrayDriver& driver, const TrayTool& tool, Table& table,
                      int repetitions);

#endif
