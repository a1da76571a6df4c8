// A dialog template: any bytes parse or are refused with a reason, never read
// past their end (the sanitizers watch), and an accepted template's items are
// named.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // A copy of exactly `size` bytes, so that reading one byte past the end is caught.
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
  if (size > 0) std::memcpy(bytes.get(), data, size);
  DialogTemplate parsed;
  std::string error;
  if (!ParseDialogTemplate(bytes.get(), size, &parsed, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  for (const DialogItem& item : parsed.items) {
    ControlClassOf(item);
    if (ControlStatementName(item) == nullptr) std::abort();
  }
  return 0;
}
