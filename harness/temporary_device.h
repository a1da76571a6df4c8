// A real tavro-device of the test's or the runner's own: root and socket in a
// temporary folder, no web screen. It stops, and the folder goes, with this
// object. The tests add their checks on top of it (tests/support/device_fixture.h);
// the benchmark runners use it as it is.
#ifndef TAVRO_HARNESS_TEMPORARY_DEVICE_H
#define TAVRO_HARNESS_TEMPORARY_DEVICE_H

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "temp_dir.h"

struct TemporaryDeviceOptions {
  // The temporary folder's name, before its random part.
  std::string prefix = "tavro-device";
  // Start the programs of the startup folder at boot (tavro-device without
  // --no-autostart).
  bool autostart = false;
  // More arguments for the device, after the folder's own (--screen, --no-sip,
  // or another --socket or --root, which then win).
  std::vector<std::string> args;
  // Runs on the empty root before the device boots, to put files there that the
  // image then leaves alone.
  std::function<void(const std::string& root)> prepare;
};

class TemporaryDevice {
 public:
  // Boots the device and returns once its socket listens; throws
  // std::runtime_error when it does not come up (the folder then stays, for its
  // log).
  explicit TemporaryDevice(const TemporaryDeviceOptions& options = {});
  ~TemporaryDevice();
  TemporaryDevice(const TemporaryDevice&) = delete;
  TemporaryDevice& operator=(const TemporaryDevice&) = delete;

  // The temporary folder, for files of the run.
  const std::string& dir() const { return dir_.path(); }
  const std::string& socket() const { return socket_; }
  // The host folder that is the device's file system.
  const std::string& root() const { return root_; }
  pid_t pid() const { return pid_; }
  // When the device was started, just before posix_spawn.
  std::chrono::steady_clock::time_point booted() const { return booted_; }
  // What the device printed to stderr so far.
  std::string Log() const;
  // What a program needs in its environment to run on this device.
  std::vector<std::string> ProgramEnv() const;
  // A control command that must succeed, in-process (control_client.h): its
  // output; throws std::runtime_error when it fails.
  std::string Control(const std::vector<std::string>& words) const;
  // A host path below the root for a device path such as "\windows\tavro.tavro".
  std::string HostPath(const std::string& devicePath) const;

 private:
  void Boot(const TemporaryDeviceOptions& options);

  TempDir dir_;
  std::string socket_;
  std::string root_;
  std::string logPath_;
  pid_t pid_ = -1;
  std::chrono::steady_clock::time_point booted_;
};

#endif
