// The ten fields of a configuration file as this tool knows them: name, kind, where
// the field lies in the record (which is where it lies in the file, the record being
// read and written straight), its size, and what the tray tool does with it. Printing,
// checking, assigning, JSON and the help text all go through this one table.
#ifndef TAVRO_CONFIG_TOOL_FIELD_TABLE_H
#define TAVRO_CONFIG_TOOL_FIELD_TABLE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config_record.h"

enum class FieldKind {
  kText,  // UTF-16 text, NUL-terminated inside the field when shorter than it
  kFlag,  // int32 that the tray tool tests for 1
  kIcon,  // int32 IconIndex
};

struct FieldInfo {
  const char* name;
  FieldKind kind;
  std::size_t offset;  // bytes from the start of the record and of the file
  std::size_t bytes;   // the field's size in the file
  const char* use;     // what the tray tool does with it, for --help
};

inline constexpr std::size_t kFieldCount = 10;

// In file order.
extern const FieldInfo kFields[kFieldCount];

// A text field's size in UTF-16 units, terminator included, and the longest text
// it holds with its terminator.
inline int TextCapacity(const FieldInfo& field) { return static_cast<int>(field.bytes / 2); }
inline int TextLimit(const FieldInfo& field) { return TextCapacity(field) - 1; }

// The field of that exact name, or null.
const FieldInfo* FindField(std::string_view name);
// The field whose name matches ignoring case, or null: for "did you mean".
const FieldInfo* FindFieldIgnoringCase(std::string_view name);
// "SpareText, AppletPath, ..., CloseText".
std::string FieldNameList();

// The text of a text field: up to its first NUL, or the whole field when it holds
// none (as the tray tool reads it).
std::u16string FieldText(const ConfigRecord& record, const FieldInfo& field);
// Whether a text field holds a NUL anywhere.
bool FieldHasTerminator(const ConfigRecord& record, const FieldInfo& field);
// Stores a text of at most TextLimit units and fills the rest of the field with zeros.
void SetFieldText(ConfigRecord* record, const FieldInfo& field, std::u16string_view text);

int32_t FieldNumber(const ConfigRecord& record, const FieldInfo& field);
void SetFieldNumber(ConfigRecord* record, const FieldInfo& field, int32_t value);

#endif
