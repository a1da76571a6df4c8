// The device's journal clock on the runner's: the device stamps its entries in
// microseconds since it started, on the same monotonic clock as the runner's
// std::chrono::steady_clock, so one number, the device's start, turns one into the
// other. The runner finds it by connecting to the device as a program would:
// the device stamps the Hello's "connect" between the runner sending it and
// reading the reply. It takes the narrowest of a few such windows.
#ifndef TAVRO_BENCH_DEVICE_CLOCK_H
#define TAVRO_BENCH_DEVICE_CLOCK_H

#include <chrono>
#include <cstdint>

#include "temporary_device.h"

class DeviceClock {
 public:
  // Throws std::runtime_error when the device does not answer.
  explicit DeviceClock(const TemporaryDevice& device);

  // A journal time as a time on the runner's steady_clock.
  std::chrono::steady_clock::time_point ToSteady(int64_t deviceMicroseconds) const;
  // How far ToSteady may be off, either way.
  std::chrono::microseconds uncertainty() const { return uncertainty_; }

 private:
  std::chrono::steady_clock::time_point start_;
  std::chrono::microseconds uncertainty_{0};
};

#endif
