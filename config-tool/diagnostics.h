// What is unusual about a configuration file, one line each, saying what it means
// for the tray tool.
#ifndef TAVRO_CONFIG_TOOL_DIAGNOSTICS_H
#define TAVRO_CONFIG_TOOL_DIAGNOSTICS_H

#include <cstdint>
#include <string>
#include <vector>

#include "config_record.h"

// A file shorter or longer than the record: which fields keep the tray tool's
// defaults, or how many bytes it ignores. Nothing for a length of exactly 1052.
std::vector<std::string> DescribeLength(uint64_t length);

// The record's contents: texts without terminator, an IconIndex outside 0 to 13,
// CloseItem or CloseConfirm other than 0 and 1, and, when the file of `length` bytes
// holds both, SpareText other than CloseText.
std::vector<std::string> DescribeContents(const ConfigRecord& record, uint64_t length);

#endif
