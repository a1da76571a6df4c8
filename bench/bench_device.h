// A tavro-device of the runner's own: root and socket in a temporary folder, no web
// screen, no startup programs. It stops, and the folder goes, with this object.
#ifndef TAVRO_BENCH_BENCH_DEVICE_H
#define TAVRO_BENCH_BENCH_DEVICE_H

#include <sys/types.h>

#include <string>
#include <vector>

class BenchDevice {
 public:
  // Boots the device and returns once its socket listens; throws
  // std::runtime_error when it does not come up.
  BenchDevice();
  ~BenchDevice();
  BenchDevice(const BenchDevice&) = delete;
  BenchDevice& operator=(const BenchDevice&) = delete;

  // The temporary folder, for files of the run.
  const std::string& dir() const { return dir_; }
  // The host folder that is the device's file system.
  std::string root() const { return dir_ + "/root"; }
  pid_t pid() const { return pid_; }
  const std::string& socket() const { return socket_; }
  // What a program needs in its environment to run on this device.
  std::vector<std::string> ProgramEnv() const;
  // `tavro-device ctl WORDS...`: its exit code, -1 after `seconds`.
  int Ctl(const std::vector<std::string>& words, int seconds) const;
  // The same, with what it prints collected in `output`.
  int Ctl(const std::vector<std::string>& words, int seconds, std::string& output) const;

 private:
  std::string dir_;
  std::string socket_;
  pid_t pid_ = -1;
};

#endif
