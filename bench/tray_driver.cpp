#include "tray_driver.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "control_client.h"
#include "host_process.h"
#include "tray_files.h"

namespace {

// How long a wait may take before the run is given up.
const std::string kWaitSeconds = "10";
// How long the runner leaves the device alone once a start it times has set the
// tool's window text: the icon follows at once, and a command sent meanwhile
// would be handled on the device in the middle of the start.
constexpr auto kSettle = std::chrono::milliseconds(5);

const char* const kTrayProgram = "\\windows\\tavro.exe";
// The platform's numbers for quitting the tool and for the icon's first add.
const std::string kWmCommand = "0x111";
const std::string kIdCancel = "2";
constexpr int kNimAdd = 0;

bool IsCall(const JournalRecord& r, const char* call, pid_t pid) { return r.call == call && r.pid == pid; }

void MustSucceed(const ControlAnswer& answer, const char* what) {
  if (answer.status != 0) throw std::runtime_error(std::string(what) + " failed: " + answer.err);
}

}  // namespace

std::string TrayDriver::FreshConfig() {
  std::string name = "start-" + std::to_string(++configs_);
  return WriteToolConfig(device_.root(), name, configs_);
}

TrayTool TrayDriver::Open(const std::string& config) {
  journal_.Read();  // what went before is not this start's
  pid_t pid = static_cast<pid_t>(std::stol(device_.Control({"open", kTrayProgram, config})));
  device_.Control({"wait", "--timeout", kWaitSeconds, "idle"});
  return Shown(pid, false, journal_.Read());
}

TrayTool TrayDriver::Spawn(const std::string& config, const std::vector<int>& cpus,
                           std::chrono::steady_clock::time_point& started) {
  journal_.Read();
  // The device does not know of a program it did not start until it connects, so
  // `wait idle` alone could come true before the tool is there. The tool titles
  // its window with the file's path just before it adds the icon.
  ControlConnection window(device_.socket());
  window.Send({"wait", "--timeout", kWaitSeconds, "window", config});
  window.Taken();
  pid_t pid = StartProgram({ProgramDir() + "/tavro", config}, device_.ProgramEnv(), {}, cpus, &started);
  try {
    MustSucceed(window.Read(), "waiting for the tray tool's window");
    std::this_thread::sleep_for(kSettle);
    device_.Control({"wait", "--timeout", kWaitSeconds, "idle"});
  } catch (...) {
    WaitProgram(pid, 0);
    throw;
  }
  return Shown(pid, true, journal_.Read());
}

TrayTool TrayDriver::Shown(pid_t pid, bool ours, const std::vector<JournalRecord>& records) const {
  const JournalRecord* icon = FindRecord(records, [&](const JournalRecord& r) {
    return IsCall(r, "Shell_NotifyIcon", pid) && r.args.value("action", -1) == kNimAdd;
  });
  if (icon == nullptr) throw std::runtime_error("the tray tool " + std::to_string(pid) + " showed no icon");
  const JournalRecord* connect = FindRecord(records, [&](const JournalRecord& r) { return IsCall(r, "connect", pid); });
  TrayTool tool;
  tool.pid = pid;
  tool.connectAt = connect != nullptr ? connect->time : -1;
  tool.ours = ours;
  tool.hwnd = icon->args.value("hwnd", int64_t{0});
  tool.uid = icon->args.value("uid", int64_t{0});
  tool.iconAt = icon->time;
  return tool;
}

void TrayDriver::Quit(const TrayTool& tool) {
  device_.Control({"post", std::to_string(tool.hwnd), kWmCommand, kIdCancel, "0"});
  if (!tool.ours) {
    device_.Control({"wait", "--timeout", kWaitSeconds, "exit", std::to_string(tool.pid)});
    return;
  }
  if (WaitProgram(tool.pid, std::stoi(kWaitSeconds)) != 0)
    throw std::runtime_error("the tray tool " + std::to_string(tool.pid) + " did not quit");
}

// The tap's own answer is read only after the menu's: the runner then sleeps
// through the whole tap, woken only once the menu is open.
TapTimes TrayDriver::TapToMenu(const TrayTool& tool, std::chrono::microseconds rest) {
  journal_.Read();
  ControlConnection menu(device_.socket()), tap(device_.socket());
  menu.Send({"wait", "--timeout", kWaitSeconds, "menu"});
  menu.Taken();
  std::this_thread::sleep_for(rest);
  auto sent = std::chrono::steady_clock::now();
  tap.Send({"tap", std::to_string(tool.hwnd), std::to_string(tool.uid)});
  MustSucceed(menu.Read(), "waiting for the tray tool's menu");
  double client = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - sent).count();
  MustSucceed(tap.Read(), "the tap");
  std::vector<JournalRecord> records = journal_.Read();
  device_.Control({"menu", "dismiss"});
  device_.Control({"wait", "--timeout", kWaitSeconds, "idle"});
  const JournalRecord* tapped = FindRecord(records, [](const JournalRecord& r) { return r.call == "tap"; });
  const JournalRecord* handed = FindRecord(records, [&](const JournalRecord& r) { return IsCall(r, "deliver", tool.pid); });
  const JournalRecord* first = FindRecord(records, [&](const JournalRecord& r) {
    return r.pid == tool.pid && r.call != "deliver" && handed != nullptr && r.seq > handed->seq;
  });
  const JournalRecord* opened =
      FindRecord(records, [&](const JournalRecord& r) { return IsCall(r, "TrackPopupMenuEx", tool.pid); });
  if (tapped == nullptr || handed == nullptr || first == nullptr || opened == nullptr)
    throw std::runtime_error("no tap and menu in the journal for the tray tool " + std::to_string(tool.pid));
  return {opened->time - tapped->time, first->time - handed->time, opened->time - first->time, client};
}
