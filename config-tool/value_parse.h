// Turning what a user gives for a field into a value the field can hold, or a
// message that names the field, says what is wrong and what to give instead.
// Nothing here touches a record or a file.
#ifndef TAVRO_CONFIG_TOOL_VALUE_PARSE_H
#define TAVRO_CONFIG_TOOL_VALUE_PARSE_H

#include <cstdint>
#include <string>
#include <string_view>

#include "field_table.h"

// A checked new value for one field.
struct FieldValue {
  const FieldInfo* field = nullptr;
  std::u16string text;  // text fields: fits the field with its terminator
  int32_t number = 0;   // flag and icon fields
};

// From UTF-8 text: a text field takes it as it is; CloseItem and CloseConfirm take
// a whole decimal number; IconIndex a whole decimal number or an icon name in any
// case. False with `error` when the value does not fit.
bool ParseFieldValue(const FieldInfo& field, std::string_view utf8, FieldValue* value,
                     std::string* error);

// "FIELD=VALUE", split at the first "=". False with `error` for an unknown field or
// a value that does not fit; an argument without "=" is the caller's to refuse.
bool ParseAssignment(std::string_view argument, FieldValue* value, std::string* error);

// The refusal of a number outside a number field's range; `shown` is the number
// as the user wrote it.
std::string NumberRangeMessage(const FieldInfo& field, std::string_view shown);

// The message for a name that is no field, with the list of fields.
std::string UnknownFieldMessage(std::string_view name);

#endif
