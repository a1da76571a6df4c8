// Drives tray tools on the bench device as a person would, through the control
// interface spoken in-process, and reads from the device's journal when each step
// happened on the device's own clock. Every wait is registered before the action
// it waits for, and nothing is started while a step is timed but the program
// being timed.
#ifndef TAVRO_BENCH_TRAY_DRIVER_H
#define TAVRO_BENCH_TRAY_DRIVER_H

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "temporary_device.h"
#include "journal_reader.h"

struct TrayTool {
  pid_t pid = -1;
  bool ours = false;  // started by the runner, which then reaps it, not by the device
  int64_t hwnd = 0;   // its icon's window and uID, for taps
  int64_t uid = 0;
  int64_t connectAt = -1;  // its Hello reached the device (device clock, microseconds), if seen
  int64_t iconAt = -1;     // its Shell_NotifyIcon NIM_ADD (device clock)
};

// Where a tap's time went, in microseconds on the device's clock: from the
// device's "tap" to the tool's TrackPopupMenuEx, and of that, from handing the
// tool the tap's message to the tool's first call (it wakes and handles it), and
// from there to the menu (its calls to the device). `client` is what the tapping
// client sees: from sending the tap to hearing that the menu is open, on its own
// clock (µs).
struct TapTimes {
  int64_t total = 0;
  int64_t wake = 0;
  int64_t calls = 0;
  double client = 0;
};

class TrayDriver {
 public:
  explicit TrayDriver(const TemporaryDevice& device) : device_(device), journal_(device) {}

  // A configuration file no tool has used yet: its device path.
  std::string FreshConfig();
  // Has the device start a tray tool on `config` (`open`, as a tap on the file
  // would) and waits until it is idle with its icon shown; throws
  // std::runtime_error when it does not get there.
  TrayTool Open(const std::string& config);
  // The runner starts the tool itself on `cpus` (see StartProgram), right after
  // `started`, with a wait for its window registered first.
  TrayTool Spawn(const std::string& config, const std::vector<int>& cpus,
                 std::chrono::steady_clock::time_point& started);
  // Quits it as its Close item does (WM_COMMAND IDCANCEL) and waits for it to end.
  void Quit(const TrayTool& tool);
  // The tool `pid` as the journal shows it after its start, when it shows its icon.
  TrayTool Shown(pid_t pid, bool ours, const std::vector<JournalRecord>& records) const;
  // Taps its icon once the tool and the device have rested for `rest`, with the
  // wait for the menu registered before the rest; then dismisses the menu and
  // waits until all is idle again.
  TapTimes TapToMenu(const TrayTool& tool, std::chrono::microseconds rest);

  JournalReader& journal() { return journal_; }

 private:
  const TemporaryDevice& device_;
  JournalReader journal_;
  int configs_ = 0;
};

#endif
