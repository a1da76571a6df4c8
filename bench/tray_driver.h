// Drives tray tools on the bench device as a person would, through the control
// interface, and reads from the device's journal when each step happened on the
// device's own clock. Every tool gets a configuration file of its own (a copy of
// the image's starting file), so each start is a first start that shows its icon:
// the tool keeps to one instance per file.
#ifndef TAVRO_BENCH_TRAY_DRIVER_H
#define TAVRO_BENCH_TRAY_DRIVER_H

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_device.h"
#include "device_clock.h"
#include "journal_reader.h"

struct TrayTool {
  pid_t pid = -1;
  bool ours = false;  // started by the runner, which then reaps it, not by the device
  int64_t hwnd = 0;   // its icon's window and uID, for taps
  int64_t uid = 0;
  int64_t startedAt = -1;  // the device's "start" entry (device clock, microseconds); -1 when ours
  int64_t iconAt = -1;     // its Shell_NotifyIcon NIM_ADD (device clock)
};

class TrayDriver {
 public:
  // Throws std::runtime_error when the image's starting file is missing.
  explicit TrayDriver(const BenchDevice& device);

  // Has the device start a tray tool with a fresh configuration file (`ctl open`,
  // as a tap on it would) and waits until it is idle with its icon shown; throws
  // std::runtime_error when it does not get there.
  TrayTool Open();
  // The same, but the runner starts the tool itself, right after `started`.
  TrayTool Spawn(std::chrono::steady_clock::time_point& started);
  // Quits it as its Close item does (WM_COMMAND IDCANCEL) and waits for it to end.
  void Quit(const TrayTool& tool);
  // Taps its icon, waits for the menu, dismisses it and waits until all is idle
  // again: microseconds from the device's "tap" to the tool's TrackPopupMenuEx.
  int64_t TapToMenu(const TrayTool& tool);

 private:
  std::string FreshConfig();
  TrayTool Shown(pid_t pid, bool ours);
  void Ctl(const std::vector<std::string>& words, std::string& output);
  void Ctl(const std::vector<std::string>& words);

  const BenchDevice& device_;
  JournalReader journal_;
  std::string startingFile_;
  int configs_ = 0;
};

#endif
