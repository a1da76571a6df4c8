// The device's journal as the runner reads it: `journal --since N` on the control
// interface, one JSON object a line. Times are the device's own clock, so what is
// measured from them leaves out the cost of the control commands that drive the run.
#ifndef TAVRO_BENCH_JOURNAL_READER_H
#define TAVRO_BENCH_JOURNAL_READER_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "temporary_device.h"

struct JournalRecord {
  uint64_t seq = 0;
  int64_t time = 0;  // microseconds since the device started
  int pid = 0;
  std::string call;
  nlohmann::json args;
  nlohmann::json result;
};

// Reads the device's journal a stretch at a time: each Read returns what came
// after the previous one.
class JournalReader {
 public:
  explicit JournalReader(const TemporaryDevice& device) : device_(device) {}

  // The entries since the last Read (all of them the first time); throws
  // std::runtime_error when the journal cannot be read.
  std::vector<JournalRecord> Read();

 private:
  const TemporaryDevice& device_;
  uint64_t seen_ = 0;
};

// The first record that `match` accepts, or nullptr.
const JournalRecord* FindRecord(const std::vector<JournalRecord>& records,
                                const std::function<bool(const JournalRecord&)>& match);

#endif
