#include "tray_driver.h"

#include <filesystem>
#include <stdexcept>

#include "host_process.h"

namespace {

// How long one control command may take before the run is given up; a wait is
// given the same to come true.
constexpr int kCtlSeconds = 10;
const std::string kWaitTimeout = std::to_string(kCtlSeconds);
constexpr int kCtlDeadline = kCtlSeconds + 5;

const char* const kTrayProgram = "\\windows\\tavro.exe";
const char* const kStartingFile = "windows/tavro.tavro";
// Where the fresh configuration files go, on the device.
const char* const kConfigFolder = "bench";
// The platform's numbers for quitting the tool and for the icon's first add.
const std::string kWmCommand = "0x111";
const std::string kIdCancel = "2";
constexpr int kNimAdd = 0;

bool IsCall(const JournalRecord& r, const char* call, pid_t pid) { return r.call == call && r.pid == pid; }

}  // namespace

TrayDriver::TrayDriver(const BenchDevice& device) : device_(device), journal_(device) {
  startingFile_ = device_.root() + "/" + kStartingFile;
  if (!std::filesystem::exists(startingFile_))
    throw std::runtime_error("the device has no starting configuration " + startingFile_);
  std::filesystem::create_directories(device_.root() + "/" + kConfigFolder);
}

void TrayDriver::Ctl(const std::vector<std::string>& words, std::string& output) {
  if (device_.Ctl(words, kCtlDeadline, output) != 0) {
    std::string command;
    for (const std::string& w : words) command += " " + w;
    throw std::runtime_error("tavro-device ctl" + command + " failed");
  }
}

void TrayDriver::Ctl(const std::vector<std::string>& words) {
  std::string output;
  Ctl(words, output);
}

// A copy of the starting file under a name not used before: its device path,
// which is also the title of the tool's window.
std::string TrayDriver::FreshConfig() {
  std::string name = "start-" + std::to_string(++configs_) + ".tavro";
  std::filesystem::copy_file(startingFile_, device_.root() + "/" + kConfigFolder + "/" + name,
                             std::filesystem::copy_options::overwrite_existing);
  journal_.Read();  // what went before is not this start's
  return std::string("\\") + kConfigFolder + "\\" + name;
}

TrayTool TrayDriver::Open() {
  std::string config = FreshConfig();
  std::string printed;
  Ctl({"open", kTrayProgram, config}, printed);
  pid_t pid = static_cast<pid_t>(std::stol(printed));
  Ctl({"wait", "--timeout", kWaitTimeout, "idle"});
  return Shown(pid, false);
}

TrayTool TrayDriver::Spawn(std::chrono::steady_clock::time_point& started) {
  std::string config = FreshConfig();
  std::vector<std::string> argv = {ProgramDir() + "/tavro", config};
  started = std::chrono::steady_clock::now();
  pid_t pid = StartProgram(argv, device_.ProgramEnv());
  // The device does not know of a program it did not start until it connects, so
  // `wait idle` alone could come too early. The tool titles its window with the
  // file's path just before it adds the icon, and is busy until it has.
  try {
    Ctl({"wait", "--timeout", kWaitTimeout, "window", config});
    Ctl({"wait", "--timeout", kWaitTimeout, "idle"});
  } catch (...) {
    WaitProgram(pid, 0);
    throw;
  }
  return Shown(pid, true);
}

// The tool as the journal shows it after its start.
TrayTool TrayDriver::Shown(pid_t pid, bool ours) {
  std::vector<JournalRecord> records = journal_.Read();
  const JournalRecord* start = FindRecord(records, [&](const JournalRecord& r) {
    return r.call == "start" && r.result.is_number() && r.result.get<pid_t>() == pid;
  });
  const JournalRecord* icon = FindRecord(records, [&](const JournalRecord& r) {
    return IsCall(r, "Shell_NotifyIcon", pid) && r.args.value("action", -1) == kNimAdd;
  });
  if ((start == nullptr && !ours) || icon == nullptr)
    throw std::runtime_error("the tray tool " + std::to_string(pid) + " showed no icon");
  TrayTool tool;
  tool.pid = pid;
  tool.ours = ours;
  tool.hwnd = icon->args.value("hwnd", int64_t{0});
  tool.uid = icon->args.value("uid", int64_t{0});
  tool.startedAt = start != nullptr ? start->time : -1;
  tool.iconAt = icon->time;
  return tool;
}

void TrayDriver::Quit(const TrayTool& tool) {
  Ctl({"post", std::to_string(tool.hwnd), kWmCommand, kIdCancel, "0"});
  if (!tool.ours) return Ctl({"wait", "--timeout", kWaitTimeout, "exit", std::to_string(tool.pid)});
  if (WaitProgram(tool.pid, kCtlSeconds) != 0)
    throw std::runtime_error("the tray tool " + std::to_string(tool.pid) + " did not quit");
}

int64_t TrayDriver::TapToMenu(const TrayTool& tool) {
  journal_.Read();
  Ctl({"tap", std::to_string(tool.hwnd), std::to_string(tool.uid)});
  Ctl({"wait", "--timeout", kWaitTimeout, "menu"});
  std::vector<JournalRecord> records = journal_.Read();
  Ctl({"menu", "dismiss"});
  Ctl({"wait", "--timeout", kWaitTimeout, "idle"});
  const JournalRecord* tap = FindRecord(records, [](const JournalRecord& r) { return r.call == "tap"; });
  const JournalRecord* menu =
      FindRecord(records, [&](const JournalRecord& r) { return IsCall(r, "TrackPopupMenuEx", tool.pid); });
  if (tap == nullptr || menu == nullptr)
    throw std::runtime_error("no tap and menu in the journal for the tray tool " + std::to_string(tool.pid));
  return menu->time - tap->time;
}
