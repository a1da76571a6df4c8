// A tavro-device of the runner's own: root and socket in a temporary folder, no
// web screen. It stops, and the folder goes, with this object.
#ifndef TAVRO_BENCH_BENCH_DEVICE_H
#define TAVRO_BENCH_BENCH_DEVICE_H

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct BenchDeviceOptions {
  // Start the programs of the startup folder at boot (tavro-device without
  // --no-autostart).
  bool autostart = false;
  // Runs on the empty root before the device boots, to put files there that the
  // image then leaves alone.
  std::function<void(const std::string& root)> prepare;
};

class BenchDevice {
 public:
  // Boots the device and returns once its socket listens; throws
  // std::runtime_error when it does not come up.
  explicit BenchDevice(const BenchDeviceOptions& options = {});
  ~BenchDevice();
  BenchDevice(const BenchDevice&) = delete;
  BenchDevice& operator=(const BenchDevice&) = delete;

  // The temporary folder, for files of the run.
  const std::string& dir() const { return dir_; }
  // The host folder that is the device's file system.
  std::string root() const { return dir_ + "/root"; }
  pid_t pid() const { return pid_; }
  const std::string& socket() const { return socket_; }
  // When the runner started the device, just before posix_spawn.
  std::chrono::steady_clock::time_point booted() const { return booted_; }
  // What a program needs in its environment to run on this device.
  std::vector<std::string> ProgramEnv() const;
  // A control command that must succeed (in-process, see control_client.h):
  // its output; throws std::runtime_error when it fails.
  std::string Control(const std::vector<std::string>& words) const;

 private:
  std::string dir_;
  std::string socket_;
  pid_t pid_ = -1;
  std::chrono::steady_clock::time_point booted_;
};

#endif
