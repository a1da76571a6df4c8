/*
 * Holds the table of the record's fields and the accessors that read and write a field through its
 * offset and size. Callers look a field up by name or walk the table, then pass the entry on with
 * a record. The accessors do not check the kind, so text functions must get a text field and
 * number functions a flag or the icon index. Values move by memcpy between the record's bytes and
 * typed variables.
 */
#include "field_table.h"

#include <cstring>

#include "text_compare.h"
#include "utf16.h"

// Offsets and sizes come from the shared record, so this table cannot drift from it.
#define TAVRO_FIELD(name, kind, use) \
  {#name, kind, offsetof(ConfigRecord, name), sizeof(ConfigRecord::name), use}

// The order matters: FieldNameList, the help text and the notes follow it. Each name is the
// member's own spelling, which FindField matches exactly.
const FieldInfo kFields[kFieldCount] = {
    TAVRO_FIELD(SpareText, FieldKind::kText,
                "unused by the tray tool; the setup stores CloseText here too"),
    TAVRO_FIELD(AppletPath, FieldKind::kText, "the program or document that Show starts"),
    TAVRO_FIELD(Title, FieldKind::kText,
                "caption of the applet's window; also names menu items and boxes"),
    TAVRO_FIELD(AboutLine1, FieldKind::kText, "first line of the About box"),
    TAVRO_FIELD(AboutLine2, FieldKind::kText, "second line of the About box"),
    TAVRO_FIELD(AboutLine3, FieldKind::kText, "third line of the About box"),
    TAVRO_FIELD(CloseItem, FieldKind::kFlag, "1: the tap menu offers Close; other values: it does not"),
    TAVRO_FIELD(IconIndex, FieldKind::kIcon, "which icon the taskbar shows (below)"),
    TAVRO_FIELD(CloseConfirm, FieldKind::kFlag,
                "1: Close asks CloseText first; other values: it quits at once"),
    TAVRO_FIELD(CloseText, FieldKind::kText, "the question Close asks"),
};

#undef TAVRO_FIELD

namespace {

const unsigned char* FieldBytes(const ConfigRecord& record, const FieldInfo& field) {
  return reinterpret_cast<const unsigned char*>(&record) + field.offset;
}

unsigned char* FieldBytes(ConfigRecord* record, const FieldInfo& field) {
  return reinterpret_cast<unsigned char*>(record) + field.offset;
}

// The field's units, copied out so that no WCHAR is read through a byte pointer.
std::u16string FieldUnits(const ConfigRecord& record, const FieldInfo& field) {
  // The string has one unit for every two bytes of the field, so the copy below fills it exactly;
  // a text field's size must therefore be even.
  std::u16string units(static_cast<std::size_t>(TextCapacity(field)), u'\0');
  std::memcpy(units.data(), FieldBytes(record, field), field.bytes);
  return units;
}

}  // namespace

const FieldInfo* FindField(std::string_view name) {
  for (const FieldInfo& field : kFields) {
    if (name == field.name) return &field;
  }
  return nullptr;
}

const FieldInfo* FindFieldIgnoringCase(std::string_view name) {
  for (const FieldInfo& field : kFields) {
    // The spelling returned is the table's, so a caller can show the right name for "closetext".
    if (EqualIgnoringAsciiCase(name, field.name)) return &field;
  }
  return nullptr;
}

std::string FieldNameList() {
  std::string list;
  for (const FieldInfo& field : kFields) {
    if (!list.empty()) list += ", ";
    list += field.name;
  }
  return list;
}

std::u16string FieldText(const ConfigRecord& record, const FieldInfo& field) {
  std::u16string units = FieldUnits(record, field);
  // The view points into the local `units`, so the text has to be copied out before that string
  // goes away.
  return std::u16string(BoundedText(units.data(), units.size()));
}

bool FieldHasTerminator(const ConfigRecord& record, const FieldInfo& field) {
  return FieldUnits(record, field).find(u'\0') != std::u16string::npos;
}

void SetFieldText(ConfigRecord* record, const FieldInfo& field, std::u16string_view text) {
  // The last unit is kept for the terminator. In a field of 40 bytes, which is 20 units, a text of
  // 19 goes in whole and one of 20 or more is cut to 19.
  std::size_t units = text.size() < field.bytes / 2 ? text.size() : field.bytes / 2 - 1;
  unsigned char* bytes = FieldBytes(record, field);
  // Clearing the whole field first supplies the terminator and leaves nothing of a longer old text
  // behind the new one.
  std::memset(bytes, 0, field.bytes);
  std::memcpy(bytes, text.data(), units * sizeof(char16_t));
}

int32_t FieldNumber(const ConfigRecord& record, const FieldInfo& field) {
  int32_t value;
  // This copies four bytes in the host's byte order, whatever the field's size says.
  std::memcpy(&value, FieldBytes(record, field), sizeof(value));
  return value;
}

void SetFieldNumber(ConfigRecord* record, const FieldInfo& field, int32_t value) {
  std::memcpy(FieldBytes(record, field), &value, sizeof(value));
}
