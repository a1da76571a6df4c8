// A set of checked new values and how they go into a record.
#ifndef TAVRO_CONFIG_TOOL_FIELD_CHANGES_H
#define TAVRO_CONFIG_TOOL_FIELD_CHANGES_H

#include <string>
#include <vector>

#include "config_record.h"
#include "value_parse.h"

using FieldChanges = std::vector<FieldValue>;

// Adds a value; false with `error` when its field has a value already, since
// which of two should win is anybody's guess.
bool AddChange(FieldChanges* changes, FieldValue value, std::string* error);

// The change given for that field, or null.
const FieldValue* ChangeOf(const FieldChanges& changes, const FieldInfo& field);

// Stores every value in the record, keeping every other field as it is. As the
// setup does, a new CloseText goes into SpareText too, unless SpareText is among the
// changes itself.
void ApplyChanges(const FieldChanges& changes, ConfigRecord* record);

#endif
