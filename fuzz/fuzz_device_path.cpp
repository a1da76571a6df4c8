// A device path, as a program gives it (UTF-16 units, two bytes each, little end
// first): what is accepted maps to components below the root, none of them empty,
// "." or "..", with no NUL, and maps to itself again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "device_path.h"
#include "utf16.h"

namespace {

void CheckComponents(const std::string& relative) {
  if (relative.empty()) return;
  if (relative.find('\0') != std::string::npos || relative.find('\\') != std::string::npos) std::abort();
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    std::string part = relative.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") std::abort();
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::u16string path;
  for (std::size_t i = 0; i + 1 < size; i += 2) path += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  std::string relative;
  if (!MapDevicePath(path, relative)) return 0;
  CheckComponents(relative);
  // An accepted path is valid UTF-16, so its UTF-8 goes back whole, and mapping
  // that again gives the same components.
  std::u16string again = ToUtf16(relative);
  if (ToUtf8(again) != relative) std::abort();
  std::string remapped;
  if (!MapDevicePath(again, remapped) || remapped != relative) std::abort();
  return 0;
}
