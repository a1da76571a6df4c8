// A real tavro-device for a test: its own root and socket in a temporary folder, no
// web screen, driven through the control interface and checked by its state, its
// files and its journal. Programs run as real processes on it.
#ifndef TAVRO_TESTS_DEVICE_FIXTURE_H
#define TAVRO_TESTS_DEVICE_FIXTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host_process.h"
#include "temporary_device.h"

// The folder the build's programs are in.
std::string BinDir();

class TestDevice : public TemporaryDevice {
 public:
  // Boots a device; `extra` are more arguments (--screen, --no-sip, ...), and
  // --no-autostart among them keeps the startup programs from starting.
  explicit TestDevice(std::vector<std::string> extra = {"--no-autostart"});

  // `tavro-device ctl COMMAND...`, the real command line program: for what ctl
  // prints, says on stderr and ends with.
  CommandResult Ctl(const std::vector<std::string>& words) const;
  // A command that must succeed, sent in-process as ctl sends it; returns its
  // output (what ctl would print). The test fails, naming the device's message,
  // when it does not succeed.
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
};

#endif
