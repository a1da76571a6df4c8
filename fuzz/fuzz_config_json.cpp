// tavro-config's JSON: any text is taken or refused with a reason, never a crash;
// and the JSON printed for a record of any bytes reads back to the same record,
// but for the texts that cannot go back (one that fills its field with no
// terminator is refused; an unpaired surrogate prints as U+FFFD, and so goes back
// as that).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "config_record.h"
#include "field_changes.h"
#include "field_table.h"
#include "json_io.h"

namespace {

void TakeAnyText(std::string_view text) {
  FieldChanges changes;
  std::vector<std::string> errors;
  bool taken = ChangesFromJson(text, &changes, &errors);
  if (taken != errors.empty()) std::abort();
  ConfigRecord record;
  SetTrayDefaults(&record);
  if (taken) ApplyChanges(changes, &record);
}

bool EveryTextTerminated(const ConfigRecord& record) {
  for (const FieldInfo& field : kFields)
    if (field.kind == FieldKind::kText && !FieldHasTerminator(record, field)) return false;
  return true;
}

// The bytes as a file over the tray tool's defaults, printed and read back.
void PrintedReadsBack(const uint8_t* data, std::size_t size) {
  ConfigRecord record;
  SetTrayDefaults(&record);
  std::memcpy(&record, data, size < sizeof(record) ? size : sizeof(record));
  std::string printed = RecordJson(record, {});
  FieldChanges changes;
  std::vector<std::string> errors;
  if (!ChangesFromJson(printed, &changes, &errors)) {
    if (EveryTextTerminated(record)) std::abort();
    return;
  }
  ConfigRecord back;
  SetTrayDefaults(&back);
  ApplyChanges(changes, &back);
  if (RecordJson(back, {}) != printed) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  TakeAnyText(std::string_view(reinterpret_cast<const char*>(data), size));
  PrintedReadsBack(data, size);
  return 0;
}
