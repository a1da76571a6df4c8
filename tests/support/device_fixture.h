// A real tavro-device for a test: its own root and socket in a temporary folder, no
// web screen, driven through `tavro-device ctl` and checked by its state, its files
// and its journal. Programs run as real processes on it.
#ifndef TAVRO_TESTS_DEVICE_FIXTURE_H
#define TAVRO_TESTS_DEVICE_FIXTURE_H

#include <sys/types.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a host program to its end with `env` added to the environment; what it
// prints is captured.
CommandResult RunProgram(const std::vector<std::string>& argv,
                         const std::vector<std::string>& env = {});

// The folder the build's programs are in.
std::string BinDir();

class TestDevice {
 public:
  // Boots a device; `extra` are more arguments (--screen, --no-sip, ...).
  explicit TestDevice(std::vector<std::string> extra = {"--no-autostart"});
  ~TestDevice();
  TestDevice(const TestDevice&) = delete;
  TestDevice& operator=(const TestDevice&) = delete;

  const std::string& socket() const { return socket_; }
  const std::string& root() const { return root_; }
  pid_t pid() const { return pid_; }
  // What the device printed to stderr so far.
  std::string Log() const;

  // `tavro-device ctl COMMAND...`
  CommandResult Ctl(const std::vector<std::string>& words) const;
  // Ctl that must succeed; returns its output.
  std::string Must(const std::vector<std::string>& words) const;
  nlohmann::json State() const;
  std::vector<nlohmann::json> Journal(uint64_t since = 0) const;
  uint64_t LastSeq() const;
  void WaitIdle() const;
  void WaitWindow(const std::string& text) const;
  void WaitGone(const std::string& text) const;
  int WaitExit(int pid) const;

  // Opens a device path as a tap would; returns the new process id.
  int Open(const std::string& devicePath, const std::string& cmdline = "") const;
  // Puts the test program `probe` on the device as \bin\probe.exe.
  void InstallProbe() const;
  // Installs the probe, starts it with `cmdline` and waits until the device is
  // idle; returns its process id.
  int StartProbe(const std::string& cmdline) const;
  // Runs a build program as a client of this device, to its end.
  CommandResult Run(const std::string& program, const std::vector<std::string>& args) const;

  // The number of the top-level window with that text, as ctl takes it; the test
  // fails when there is none.
  std::string Hwnd(const std::string& text) const;
  // The top-level window with that text in `state`, or null.
  static nlohmann::json WindowByText(const nlohmann::json& state, const std::string& text);

  // A host path below the root for a device path such as "\windows\tavro.tavro".
  std::string HostPath(const std::string& devicePath) const;

 private:
  std::string dir_;
  std::string socket_;
  std::string root_;
  std::string logPath_;
  pid_t pid_ = -1;
};

#endif
