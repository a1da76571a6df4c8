// The program's resources: parses the embedded .res file once, on first use, and
// answers FindResourceW and its companions from the table. Resource data is used in
// place, as on the handheld, where a loaded resource is a pointer into the program
// image; nothing is copied.
#include "resources.h"

#include <cstdint>
#include <cstdio>
#include <functional>

#include "embedded_file.h"

// Emitted by tavro_add_resources for a program with a .rc script. Weak, so that a
// program without one still links; it then has no resources.
extern const EmbeddedFile tavro_program_resources[] __attribute__((weak));

namespace {

// The empty record every .res file starts with is this long.
constexpr uint32_t kMarkerHeaderSize = 32;

bool Fail(std::string* error, std::size_t offset, const char* what) {
  if (error) *error = "resource record at offset " + std::to_string(offset) + ": " + what;
  return false;
}

// Reads the variable part of one header (type, name and the fixed fields after them)
// from exactly the header's bytes, so nothing in it can reach past HeaderSize.
bool ParseHeader(const unsigned char* header, uint32_t headerSize, ResourceEntry* entry) {
  ResourceReader in(header, headerSize);
  uint32_t dataVersion, version, characteristics;
  return in.Skip(8) &&
         in.NameOrOrdinal(&entry->type.isOrdinal, &entry->type.ordinal, &entry->type.name) &&
         in.NameOrOrdinal(&entry->name.isOrdinal, &entry->name.ordinal, &entry->name.name) &&
         in.Align(4) && in.Dword(&dataVersion) && in.Word(&entry->memoryFlags) &&
         in.Word(&entry->language) && in.Dword(&version) && in.Dword(&characteristics);
}

// Reads the record at the reader's position and moves past it and its padding.
bool ParseRecord(ResourceReader& file, ResourceEntry* entry, std::string* error) {
  const std::size_t offset = file.Position();
  const unsigned char* start = file.Here();
  uint32_t dataSize, headerSize;
  if (!file.Dword(&dataSize) || !file.Dword(&headerSize))
    return Fail(error, offset, "truncated before its sizes");
  const std::size_t available = file.Remaining() + 8;
  if (headerSize > available) return Fail(error, offset, "header runs past the end");
  if (dataSize > available - headerSize) return Fail(error, offset, "data runs past the end");
  if (!ParseHeader(start, headerSize, entry))
    return Fail(error, offset, "header too short for its fields");
  entry->data = start + headerSize;
  entry->size = dataSize;
  file.Skip(static_cast<std::size_t>(headerSize) + dataSize - 8);
  // The last record may go without its padding, but not with part of it.
  if (!file.Align(4) && file.Remaining() != 0)
    return Fail(error, offset, "the file ends inside the padding after it");
  return true;
}

bool IsMarker(const ResourceEntry& entry) {
  return entry.size == 0 && entry.type.isOrdinal && entry.type.ordinal == 0 &&
         entry.name.isOrdinal && entry.name.ordinal == 0;
}

const ResourceEntry* ProgramEntry(HRSRC handle) {
  for (const ResourceEntry& entry : ProgramResources()) {
    if (reinterpret_cast<const void*>(&entry) == reinterpret_cast<const void*>(handle))
      return &entry;
  }
  return nullptr;
}

std::vector<ResourceEntry> LoadProgramResources() {
  std::vector<ResourceEntry> table;
  const EmbeddedFile* files = tavro_program_resources;
  if (files == nullptr || files[0].name == nullptr) return table;
  std::string error;
  if (!ParseResourceFile(files[0].data, files[0].size, &table, &error))
    std::fprintf(stderr, "tavro: the program's embedded resources are unreadable (%s)\n",
                 error.c_str());
  return table;
}

}  // namespace

static char16_t FoldAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? c - u'a' + u'A' : c; }

bool SameNameIgnoringCase(const std::u16string& stored, LPCWSTR wanted) {
  std::size_t i = 0;
  for (; i < stored.size(); ++i) {
    if (wanted[i] == 0 || FoldAscii(stored[i]) != FoldAscii(wanted[i])) return false;
  }
  return wanted[i] == 0;
}


bool ParseResourceFile(const void* data, std::size_t size, std::vector<ResourceEntry>* out,
                       std::string* error) {
  out->clear();
  if (data == nullptr) {
    if (error) *error = "no resource data";
    return false;
  }
  ResourceReader file(static_cast<const unsigned char*>(data), size);
  ResourceEntry marker;
  const unsigned char* markerStart = file.Here();
  if (!ParseRecord(file, &marker, error)) return false;
  if (!IsMarker(marker) || marker.data != markerStart + kMarkerHeaderSize) {
    if (error) *error = "not a .res file: it does not start with the empty record";
    return false;
  }
  std::vector<ResourceEntry> table;
  while (file.Remaining() > 0) {
    ResourceEntry entry;
    if (!ParseRecord(file, &entry, error)) return false;
    table.push_back(std::move(entry));
  }
  *out = std::move(table);
  return true;
}

bool ResourceIdMatches(const ResourceId& resource, LPCWSTR id) {
  if (id == nullptr) return false;
  if (IS_INTRESOURCE(id)) {
    const WORD ordinal = static_cast<WORD>(reinterpret_cast<uintptr_t>(id));
    return resource.isOrdinal && resource.ordinal == ordinal;
  }
  return !resource.isOrdinal && SameNameIgnoringCase(resource.name, id);
}

const ResourceEntry* FindResourceEntry(const std::vector<ResourceEntry>& table, LPCWSTR name,
                                       LPCWSTR type) {
  for (const ResourceEntry& entry : table) {
    if (ResourceIdMatches(entry.type, type) && ResourceIdMatches(entry.name, name)) return &entry;
  }
  return nullptr;
}

const std::vector<ResourceEntry>& ProgramResources() {
  static const std::vector<ResourceEntry> table = LoadProgramResources();
  return table;
}

std::size_t ResourceBytesFrom(const void* p) {
  std::less<const void*> before;
  for (const ResourceEntry& entry : ProgramResources()) {
    const unsigned char* end = entry.data + entry.size;
    if (!before(p, entry.data) && before(p, end))
      return static_cast<std::size_t>(end - static_cast<const unsigned char*>(p));
  }
  return 0;
}

const void* FindResourceData(WORD type, WORD id, std::size_t* size) {
  const ResourceEntry* entry =
      FindResourceEntry(ProgramResources(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
  if (size) *size = entry ? entry->size : 0;
  return entry ? entry->data : nullptr;
}

HRSRC FindResourceW(HINSTANCE, LPCWSTR lpName, LPCWSTR lpType) {
  const ResourceEntry* entry = FindResourceEntry(ProgramResources(), lpName, lpType);
  return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(entry));
}

HGLOBAL LoadResource(HINSTANCE, HRSRC hResInfo) {
  const ResourceEntry* entry = ProgramEntry(hResInfo);
  return entry ? const_cast<unsigned char*>(entry->data) : nullptr;
}

DWORD SizeofResource(HINSTANCE, HRSRC hResInfo) {
  const ResourceEntry* entry = ProgramEntry(hResInfo);
  return entry ? static_cast<DWORD>(entry->size) : 0;
}

LPVOID LockResource(HGLOBAL hResData) { return hResData; }
