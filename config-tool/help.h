// What --help prints.
#ifndef TAVRO_CONFIG_TOOL_HELP_H
#define TAVRO_CONFIG_TOOL_HELP_H

#include <string>

std::string HelpText();

// The one line that follows a usage error.
std::string UsageHint();

#endif
