/*
 * Builds the plain printout as strings and leaves the writing to the caller. FieldLines walks
 * kFields, so lines come in table order, and formats each value by its field's kind.
 */
#include "print_text.h"

#include <cstdio>

#include "field_table.h"
#include "icon_lookup.h"
#include "utf16.h"

namespace {

// Wide enough for the longest name and its colon.
constexpr std::size_t kNameColumn = 14;

std::string Visible(std::u16string_view text) {
  std::u16string shown;
  std::string out;
  for (char16_t unit : text) {
    bool control = unit < 0x20 || (unit >= 0x7F && unit < 0xA0);
    if (!control) {
      shown += unit;
      continue;
    }
    out += ToUtf8(shown);
    shown.clear();
    char escape[8];
    std::snprintf(escape, sizeof(escape), "\\u%04X", static_cast<unsigned>(unit));
    out += escape;
  }
  return out + ToUtf8(shown);
}

std::string ValueOf(const ConfigRecord& record, const FieldInfo& field) {
  if (field.kind == FieldKind::kText) return "\"" + Visible(FieldText(record, field)) + "\"";
  int32_t value = FieldNumber(record, field);
  std::string number = std::to_string(value);
  if (field.kind != FieldKind::kIcon) return number;
  std::string name = IconNameFor(value);
  return number + " (" + (name.empty() ? "no such icon" : name) + ")";
}

}  // namespace

std::string FieldLines(const ConfigRecord& record) {
  std::string out;
  for (const FieldInfo& field : kFields) {
    std::string label = std::string(field.name) + ":";
    // resize pads a short label but would cut one longer than the column.
    label.resize(kNameColumn, ' ');
    out += label + ValueOf(record, field) + "\n";
  }
  return out;
}

std::string NoteLines(const std::vector<std::string>& notes) {
  std::string out;
  for (const std::string& note : notes) out += "note: " + note + "\n";
  return out;
}
