// The JSON face of a configuration file: one object with every field by its name,
// plus "IconName" and "problems" when printing; an object of the fields to change
// when writing. What is printed can be read back unchanged.
#ifndef TAVRO_CONFIG_TOOL_JSON_IO_H
#define TAVRO_CONFIG_TOOL_JSON_IO_H

#include <string>
#include <string_view>
#include <vector>

#include "config_record.h"
#include "field_changes.h"

// Texts as JSON strings (UTF-8, exact), the numbers as numbers, "IconName" the
// name of the icon shown or null, "problems" the unusual things, one string each.
std::string RecordJson(const ConfigRecord& record, const std::vector<std::string>& problems);

// The changes an object asks for: texts as strings, CloseItem and CloseConfirm as
// whole numbers, IconIndex as a whole number or an icon name. "IconName" alone sets
// the icon by name; beside IconIndex it must name the same icon. "problems" is
// ignored. False with one message per refusal in `errors`.
bool ChangesFromJson(std::string_view text, FieldChanges* changes, std::vector<std::string>* errors);

#endif
