// Test helpers for whole records: their bytes, their files, and records whose
// every byte differs from another's, so that a byte in the wrong place shows.
#ifndef TAVRO_TESTS_RECORD_HELPERS_H
#define TAVRO_TESTS_RECORD_HELPERS_H

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "config_record.h"
#include "file_bytes.h"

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

inline void WriteRecord(const std::string& path, const ConfigRecord& record) {
  WriteBytes(path, RecordBytes(record));
}

// The record in the file at `path`; the test fails unless the file is one whole
// record, and what it lacks reads as zeros.
inline ConfigRecord ReadRecord(const std::string& path) {
  Bytes bytes = ReadBytes(path);
  EXPECT_EQ(bytes.size(), sizeof(ConfigRecord)) << path << " is not one whole record";
  bytes.resize(sizeof(ConfigRecord));
  return RecordFromBytes(bytes);
}

#endif
