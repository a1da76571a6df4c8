// The plain printout of a file: one line per field, then one "note:" line per
// unusual thing.
#ifndef TAVRO_CONFIG_TOOL_PRINT_TEXT_H
#define TAVRO_CONFIG_TOOL_PRINT_TEXT_H

#include <string>
#include <vector>

#include "config_record.h"

// Texts appear in double quotes, with control characters as \uXXXX so that each
// field stays on its line; IconIndex also by the name of the icon shown.
std::string FieldLines(const ConfigRecord& record);

std::string NoteLines(const std::vector<std::string>& notes);

#endif
