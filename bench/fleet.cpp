#include "fleet.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "device_clock.h"
#include "tray_files.h"

namespace {

// How long a boot of a thousand tools may take on a slow, busy machine.
const std::string kBootSeconds = "120";
constexpr int kNimAdd = 0;

std::string ToolName(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "tool-%04d", n);
  return name;
}

// The first tool's shortcut takes the image's name, so the image's own default
// tool stays out of the count.
void LayOut(const std::string& root, int count) {
  for (int n = 1; n <= count; ++n) {
    std::string config = WriteToolConfig(root, ToolName(n), n);
    WriteStartupShortcut(root, n == 1 ? kImageShortcut : ToolName(n) + ".lnk", config);
  }
}

}  // namespace

Fleet::Fleet(int count) {
  TemporaryDeviceOptions options;
  options.autostart = true;
  options.prepare = [count](const std::string& root) { LayOut(root, count); };
  device_ = std::make_unique<TemporaryDevice>(options);
  driver_ = std::make_unique<TrayDriver>(*device_);
  // Taken in the device's loop only once it has started every startup program,
  // each of which keeps it from being idle until the program waits for input.
  device_->Control({"wait", "--timeout", kBootSeconds, "idle"});
  DeviceClock clock(*device_);
  std::vector<JournalRecord> records = driver_->journal().Read();
  for (const JournalRecord& r : records)
    if (r.call == "Shell_NotifyIcon" && r.args.value("action", -1) == kNimAdd)
      tools_.push_back(driver_->Shown(r.pid, false, {r}));
  if (static_cast<int>(tools_.size()) != count)
    throw std::runtime_error("a boot with " + std::to_string(count) + " tray tools showed " +
                             std::to_string(tools_.size()) + " icons");
  boot_ = clock.ToSteady(tools_.back().iconAt) - device_->booted();
}

long long EnsureDescriptors(long long descriptors) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return -1;
  if (limit.rlim_cur < static_cast<rlim_t>(descriptors)) {
    limit.rlim_cur = std::min<rlim_t>(static_cast<rlim_t>(descriptors), limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    ::getrlimit(RLIMIT_NOFILE, &limit);
  }
  return static_cast<long long>(limit.rlim_cur);
}
