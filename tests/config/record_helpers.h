// Test helpers for whole records: their bytes, and records whose every byte differs
// from another's, so that a byte in the wrong place shows.
#ifndef TAVRO_TESTS_RECORD_HELPERS_H
#define TAVRO_TESTS_RECORD_HELPERS_H

#include <cstring>

#include "config_record.h"
#include "temp_dir.h"

inline Bytes RecordBytes(const ConfigRecord& record) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(&record);
  return Bytes(p, p + sizeof(record));
}

inline ConfigRecord RecordFromBytes(const Bytes& bytes) {
  ConfigRecord record;
  std::memcpy(&record, bytes.data(), sizeof(record));
  return record;
}

// Every byte non-zero (so no text has a terminator) and different for each seed.
inline ConfigRecord PatternRecord(unsigned seed) {
  Bytes bytes(sizeof(ConfigRecord));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<unsigned char>(1 + (i * 7 + seed * 13) % 251);
  }
  return RecordFromBytes(bytes);
}

#endif
