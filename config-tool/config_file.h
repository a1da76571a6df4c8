// A configuration file on the host: read as the tray tool reads it, without ever
// creating it, and written atomically through the shared writer.
#ifndef TAVRO_CONFIG_TOOL_CONFIG_FILE_H
#define TAVRO_CONFIG_TOOL_CONFIG_FILE_H

#include <cstdint>
#include <string>

#include "config_record.h"

struct ConfigFile {
  ConfigRecord record;  // the tray tool's defaults with the file's bytes laid over them
  uint64_t length = 0;  // the file's real length in bytes
};

enum class ReadResult {
  kRead,
  kMissing,  // nothing at the path; `file` holds the tray tool's defaults
  kFailed,   // `error` says why
};

// Reads the file at `hostPath` the way the tray tool's LoadConfig fills its
// record: its first 1052 bytes (or fewer) at their offsets over the tray tool's
// defaults. Unlike LoadConfig it creates no file, and it learns the real length.
ReadResult ReadConfigFile(const std::string& hostPath, ConfigFile* file, std::string* error);

// Writes the record with SaveConfig (a new file beside the old one, renamed into
// place) and reads it back, which checks the whole file rather than only the last step. A link at `hostPath`
// is written through to the file it names, and temporary files of killed saves
// of that file are removed first (save_target.h). False with `error` when the
// file does not hold exactly the record afterwards.
bool WriteConfigFile(const std::string& hostPath, const ConfigRecord& record, std::string* error);

#endif
