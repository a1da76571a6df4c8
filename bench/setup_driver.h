// Drives the setup on the bench device as a person would, through the control
// interface spoken in-process: starts it, clicks its Apply+Test, answers the
// warning box, and hands back what the device journaled meanwhile. Every wait is
// registered before the action it waits for.
#ifndef TAVRO_BENCH_SETUP_DRIVER_H
#define TAVRO_BENCH_SETUP_DRIVER_H

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "temporary_device.h"
#include "journal_reader.h"

class SetupDriver {
 public:
  explicit SetupDriver(const TemporaryDevice& device) : device_(device), journal_(device) {}

  // Starts \windows\tavro-setup.exe (`open`, as a tap on it would) and waits until
  // its form waits for input; throws std::runtime_error when it does not.
  void Open();
  // Clicks Cancel and waits for the setup to end.
  void Close();
  // Clicks Apply+Test and returns the journal from the click until the device is
  // idle again, the new tray tool waiting with its icon shown. With `warned`, a
  // tray tool runs for the default file, and the warning box the setup then
  // shows is answered with OK as soon as it is there.
  std::vector<JournalRecord> ApplyTest(bool warned);

  pid_t pid() const { return pid_; }
  int64_t form() const { return form_; }

 private:
  std::string Form() const { return std::to_string(form_); }

  const TemporaryDevice& device_;
  JournalReader journal_;
  pid_t pid_ = -1;
  int64_t form_ = 0;
};

#endif
