// A configuration file of any bytes: the tray tool's reader (LoadConfig) and
// tavro-config's agree on the record it gives, byte for byte, and describing and
// printing it, as text and as JSON, never fails.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config_file.h"
#include "config_record.h"
#include "diagnostics.h"
#include "json_io.h"
#include "print_text.h"
#include "utf16.h"

namespace {

// One file for every input of this process, made on first use and removed when
// the process ends.
const std::string& InputPath() {
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/tavro-fuzz-XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) std::abort();
    close(fd);
    return pattern;
  }();
  static const bool removedAtExit = std::atexit([] { unlink(InputPath().c_str()); }) == 0;
  (void)removedAtExit;
  return path;
}

void WriteInput(const uint8_t* data, std::size_t size) {
  std::FILE* out = std::fopen(InputPath().c_str(), "wb");
  if (out == nullptr || (size > 0 && std::fwrite(data, 1, size, out) != size) || std::fclose(out) != 0)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  WriteInput(data, size);
  ConfigFile file;
  std::string error;
  if (ReadConfigFile(InputPath(), &file, &error) != ReadResult::kRead) std::abort();
  if (file.length != size) std::abort();
  ConfigRecord loaded;
  SetTrayDefaults(&loaded);
  std::u16string wide = ToUtf16(InputPath());
  LoadConfig(wide.c_str(), &loaded);
  if (std::memcmp(&loaded, &file.record, sizeof(loaded)) != 0) std::abort();
  std::vector<std::string> notes = DescribeLength(file.length);
  for (std::string& note : DescribeContents(file.record, file.length)) notes.push_back(std::move(note));
  std::string printed = FieldLines(file.record) + NoteLines(notes) + RecordJson(file.record, notes);
  if (printed.empty()) std::abort();
  return 0;
}
