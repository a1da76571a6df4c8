/*
 * Drives one device by two routes. Most helpers go through Must, which sends a command in-process
 * over the control socket and records a test failure when it does not succeed, while Ctl and Run
 * start real programs that are given the same socket. State and Journal parse the text Must
 * returns, and lookups such as Hwnd and LastSeq build on those two.
 */
#include "device_fixture.h"

#include <exception>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "control_client.h"

namespace fs = std::filesystem;

std::string BinDir() { return TAVRO_BIN_DIR; }

// `extra` says --no-autostart itself, so the device is not told it here.
TestDevice::TestDevice(std::vector<std::string> extra)
    : TemporaryDevice({.prefix = "tavro-test", .autostart = true, .args = std::move(extra), .prepare = {}}) {}

CommandResult TestDevice::Ctl(const std::vector<std::string>& words) const {
  std::vector<std::string> argv = {BinDir() + "/tavro-device", "ctl", "--socket", socket()};
  argv.insert(argv.end(), words.begin(), words.end());
  return RunProgram(argv);
}

std::string TestDevice::Must(const std::vector<std::string>& words) const {
  ControlAnswer r;
  // A throw from RunControl becomes the error text instead of escaping into the test body.
  try {
    r = RunControl(socket(), words);
  } catch (const std::exception& e) {
    r.err = e.what();
  }
  std::string joined;
  for (const std::string& w : words) joined += " " + w;
  // ASSERT cannot be used in a function that returns a value, so the caller goes on after a
  // failure. With empty output, State and WaitExit then throw while parsing it.
  EXPECT_EQ(r.status, 0) << "ctl" << joined << ": " << r.err << "\ndevice log:\n" << Log();
  return r.out;
}

nlohmann::json TestDevice::State() const { return nlohmann::json::parse(Must({"state"})); }

std::vector<nlohmann::json> TestDevice::Journal(uint64_t since) const {
  std::vector<nlohmann::json> entries;
  std::istringstream lines(Must({"journal", "--since", std::to_string(since)}));
  std::string line;
  while (std::getline(lines, line))
    if (!line.empty()) entries.push_back(nlohmann::json::parse(line));
  return entries;
}

uint64_t TestDevice::LastSeq() const {
  std::vector<nlohmann::json> all = Journal();
  // The whole journal is read for its last entry; an empty one gives 0, which is also Journal's
  // default start.
  return all.empty() ? 0 : all.back()["seq"].get<uint64_t>();
}

void TestDevice::WaitIdle() const { Must({"wait", "idle"}); }
void TestDevice::WaitWindow(const std::string& text) const { Must({"wait", "window", text}); }
void TestDevice::WaitGone(const std::string& text) const { Must({"wait", "gone", text}); }
int TestDevice::WaitExit(int pid) const { return std::stoi(Must({"wait", "exit", std::to_string(pid)})); }

int TestDevice::Open(const std::string& devicePath, const std::string& cmdline) const {
  std::vector<std::string> words = {"open", devicePath};
  if (!cmdline.empty()) words.push_back(cmdline);
  std::string out = Must(words);
  // Empty output would make stoi throw, so it becomes 0.
  return out.empty() ? 0 : std::stoi(out);
}

void TestDevice::InstallProbe() const {
  fs::create_directories(root() + "/bin");
  // The error code keeps a second install, when the link is already there, from throwing.
  std::error_code ec;
  fs::create_symlink(BinDir() + "/probe", root() + "/bin/probe.exe", ec);
}

int TestDevice::StartProbe(const std::string& cmdline) const {
  InstallProbe();
  int pid = Open("\\bin\\probe.exe", cmdline);
  WaitIdle();
  return pid;
}

std::string TestDevice::Hwnd(const std::string& text) const {
  nlohmann::json window = WindowByText(State(), text);
  EXPECT_FALSE(window.is_null()) << "no window \"" << text << "\"";
  // "0" keeps the result a number in text, so callers can still pass it to stoi or a command.
  return window.is_null() ? std::string("0") : std::to_string(window["hwnd"].get<int>());
}

CommandResult TestDevice::Run(const std::string& program, const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {BinDir() + "/" + program};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, {"TAVRO_DEVICE_SOCKET=" + socket()});
}

// When several windows share the text, the first one listed wins. The state must have a "windows"
// key, since indexing a const object by a missing key is undefined.
nlohmann::json TestDevice::WindowByText(const nlohmann::json& state, const std::string& text) {
  for (const nlohmann::json& w : state["windows"])
    if (w["text"] == text) return w;
  return nullptr;
}
