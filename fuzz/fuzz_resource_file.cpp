// A .res file: parsed or refused with a reason; every resource found lies inside
// the bytes given, and can be looked up by its own name and type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "resources.h"

namespace {

// The identifier as FindResourceW takes it: MAKEINTRESOURCEW of an ordinal, or the
// name as a NUL-terminated string.
LPCWSTR AsArgument(const ResourceId& id, std::u16string* storage) {
  if (id.isOrdinal) return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(id.ordinal));
  *storage = id.name;
  return storage->c_str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);
  if (size > 0) std::memcpy(bytes.get(), data, size);
  std::vector<ResourceEntry> entries;
  std::string error;
  if (!ParseResourceFile(bytes.get(), size, &entries, &error)) {
    if (error.empty() || !entries.empty()) std::abort();
    return 0;
  }
  const unsigned char* begin = bytes.get();
  for (const ResourceEntry& entry : entries) {
    if (entry.size > 0 && (entry.data < begin || entry.data > begin + size ||
                           entry.size > static_cast<std::size_t>(begin + size - entry.data)))
      std::abort();
    // A name holding a NUL is cut there as an argument and may find another entry.
    if ((!entry.name.isOrdinal && entry.name.name.find(u'\0') != std::u16string::npos) ||
        (!entry.type.isOrdinal && entry.type.name.find(u'\0') != std::u16string::npos) ||
        (entry.name.isOrdinal && entry.name.ordinal == 0) || (entry.type.isOrdinal && entry.type.ordinal == 0))
      continue;
    std::u16string name, type;
    if (FindResourceEntry(entries, AsArgument(entry.name, &name), AsArgument(entry.type, &type)) == nullptr)
      std::abort();
  }
  return 0;
}
