// A program's resources: the .res file that the build compiles from the program's
// .rc script and embeds in the binary (cmake/resources.cmake). FindResourceW,
// LoadResource, SizeofResource and LockResource (common/platform.h) read it; the
// dialog manager and the icon loader use the helpers below.
//
// A .res file is a sequence of records, each starting on a DWORD boundary:
//   DWORD DataSize, DWORD HeaderSize,
//   TYPE, NAME   each 0xFFFF + WORD ordinal, or a NUL-terminated UTF-16 string,
//   padding to a DWORD boundary,
//   DWORD DataVersion, WORD MemoryFlags, WORD LanguageId, DWORD Version,
//   DWORD Characteristics,
//   then DataSize bytes of data at HeaderSize bytes from the record's start.
// The first record is an empty 32-byte one that marks the file as a .res file.
#ifndef TAVRO_RESOURCES_H
#define TAVRO_RESOURCES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform.h"

// Reads little-endian values from a block of bytes without ever leaving it. Every
// read reports whether the bytes were there; a failed read leaves the position alone.
class ResourceReader {
 public:
  ResourceReader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return size_ - pos_; }
  const unsigned char* Here() const { return data_ + pos_; }

  bool Skip(std::size_t count) {
    if (count > Remaining()) return false;
    pos_ += count;
    return true;
  }
  // Moves on to the next multiple of `unit` from the block's start; may end the block.
  bool Align(std::size_t unit) {
    std::size_t gap = (unit - pos_ % unit) % unit;
    return Skip(gap);
  }
  bool Word(uint16_t* value) {
    if (Remaining() < 2) return false;
    *value = static_cast<uint16_t>(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return true;
  }
  bool Dword(uint32_t* value) {
    if (Remaining() < 4) return false;
    *value = static_cast<uint32_t>(data_[pos_]) | static_cast<uint32_t>(data_[pos_ + 1]) << 8 |
             static_cast<uint32_t>(data_[pos_ + 2]) << 16 |
             static_cast<uint32_t>(data_[pos_ + 3]) << 24;
    pos_ += 4;
    return true;
  }
  bool Short(int16_t* value) {
    uint16_t word;
    if (!Word(&word)) return false;
    *value = static_cast<int16_t>(word);
    return true;
  }
  bool Byte(uint8_t* value) {
    if (Remaining() < 1) return false;
    *value = data_[pos_++];
    return true;
  }
  // A NUL-terminated UTF-16 string; fails when the block ends before the NUL.
  bool String(std::u16string* text) {
    std::size_t start = pos_;
    std::u16string result;
    uint16_t unit;
    for (;;) {
      if (!Word(&unit)) {
        pos_ = start;
        return false;
      }
      if (unit == 0) break;
      result.push_back(static_cast<char16_t>(unit));
    }
    *text = std::move(result);
    return true;
  }
  // A name or ordinal: 0xFFFF followed by a WORD ordinal, or a string. `ordinal` is
  // 0 for a string, `text` empty for an ordinal.
  bool NameOrOrdinal(bool* isOrdinal, uint16_t* ordinal, std::u16string* text) {
    std::size_t start = pos_;
    uint16_t first;
    if (!Word(&first)) return false;
    if (first == 0xFFFF) {
      if (!Word(ordinal)) {
        pos_ = start;
        return false;
      }
      *isOrdinal = true;
      text->clear();
      return true;
    }
    pos_ = start;
    if (!String(text)) return false;
    *isOrdinal = false;
    *ordinal = 0;
    return true;
  }

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The type or name of a resource: an ordinal, or a string (stored as written).
struct ResourceId {
  bool isOrdinal = true;
  uint16_t ordinal = 0;
  std::u16string name;
};

struct ResourceEntry {
  ResourceId type;
  ResourceId name;
  uint16_t memoryFlags = 0;
  uint16_t language = 0;
  const unsigned char* data = nullptr;  // inside the parsed block
  std::size_t size = 0;
};

// Parses a whole .res file. On success `out` holds its resources in file order
// (without the empty first record); on failure `out` is empty and `error` says why.
bool ParseResourceFile(const void* data, std::size_t size, std::vector<ResourceEntry>* out,
                       std::string* error);

// Whether a stored name equals `wanted` but for the case of ASCII letters, as
// resource names and window class names compare.
bool SameNameIgnoringCase(const std::u16string& stored, LPCWSTR wanted);

// True when `id` names the resource identifier: an ordinal made by MAKEINTRESOURCEW,
// or a string compared without regard to ASCII letter case.
bool ResourceIdMatches(const ResourceId& resource, LPCWSTR id);

// The first entry of the table with that name and type (each an ordinal or a
// string), or null.
const ResourceEntry* FindResourceEntry(const std::vector<ResourceEntry>& table, LPCWSTR name,
                                       LPCWSTR type);

// The program's own resources, parsed on first use; empty when the program has no
// .rc script or its embedded .res is malformed.
const std::vector<ResourceEntry>& ProgramResources();

// How many bytes of the program's resource that contains `p` lie from `p` to its
// end, or 0 when `p` is inside none. The dialog manager bounds the template it
// parses with this.
std::size_t ResourceBytesFrom(const void* p);

// The data of the program's resource with an ordinal type and ordinal id (an icon
// group, an icon image), or null; `size` (may be null) receives its size.
const void* FindResourceData(WORD type, WORD id, std::size_t* size);

#endif
