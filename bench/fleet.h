// A device that boots with many tray tools: each has a configuration file of its
// own and a startup shortcut, so the device starts them all at boot, as it
// starts the tools of any startup folder (through the same shell as `ctl open`).
#ifndef TAVRO_BENCH_FLEET_H
#define TAVRO_BENCH_FLEET_H

#include <chrono>
#include <memory>
#include <vector>

#include "temporary_device.h"
#include "tray_driver.h"

class Fleet {
 public:
  // Boots a device with `count` tray tools and returns once every one shows its
  // icon and waits for input; throws std::runtime_error when they do not.
  explicit Fleet(int count);

  const TemporaryDevice& device() const { return *device_; }
  TrayDriver& driver() { return *driver_; }
  // The tools, in the order their icons appeared.
  const std::vector<TrayTool>& tools() const { return tools_; }
  // From the device's posix_spawn to the last icon shown.
  std::chrono::steady_clock::duration boot() const { return boot_; }

 private:
  std::unique_ptr<TemporaryDevice> device_;
  std::unique_ptr<TrayDriver> driver_;
  std::vector<TrayTool> tools_;
  std::chrono::steady_clock::duration boot_{};
};

// Lets this process, and the devices it starts, open `descriptors` files: the
// soft limit is raised as far as that when it is lower and the hard limit allows.
// Returns the limit now in force.
long long EnsureDescriptors(long long descriptors);

#endif
