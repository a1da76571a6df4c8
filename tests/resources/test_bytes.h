// Helpers of the resource tests: the .res files embedded beside the program's own,
// and a builder for hand-made binary data.
#ifndef TAVRO_TESTS_RESOURCES_TEST_BYTES_H
#define TAVRO_TESTS_RESOURCES_TEST_BYTES_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "embedded_file.h"
#include "resources.h"

// tray/tavro.rc and all_controls.rc, compiled and embedded by the build.
extern const EmbeddedFile tray_resources[];
extern const EmbeddedFile control_resources[];

// The data of a resource in one of those files; size 0 and null when it is missing.
struct ResourceBytes {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};
inline ResourceBytes EmbeddedResource(const EmbeddedFile* file, LPCWSTR name, LPCWSTR type) {
  std::vector<ResourceEntry> table;
  std::string error;
  if (!ParseResourceFile(file[0].data, file[0].size, &table, &error)) return {};
  const ResourceEntry* entry = FindResourceEntry(table, name, type);
  if (entry == nullptr) return {};
  return {entry->data, entry->size};
}

// Little-endian bytes, appended field by field.
struct Bytes {
  std::vector<unsigned char> data;

  Bytes& Byte(uint8_t value) {
    data.push_back(value);
    return *this;
  }
  Bytes& Word(uint16_t value) { return Byte(value & 0xFF).Byte(value >> 8); }
  Bytes& Dword(uint32_t value) { return Word(value & 0xFFFF).Word(value >> 16); }
  // A string with its NUL terminator.
  Bytes& Str(std::u16string_view text) {
    for (char16_t c : text) Word(c);
    return Word(0);
  }
  Bytes& Ordinal(uint16_t value) { return Word(0xFFFF).Word(value); }
  Bytes& Align() {
    while (data.size() % 4) Byte(0);
    return *this;
  }
  void PutDword(std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<unsigned char>(value >> (8 * i));
  }
};

// The first `size` bytes of `data` in a heap block of exactly that size, so that the
// address sanitizer catches any read past it.
inline std::vector<unsigned char> Prefix(const void* data, std::size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  return std::vector<unsigned char>(bytes, bytes + size);
}

#endif
