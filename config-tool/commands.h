// The two things the tool does, each returning the exit code.
#ifndef TAVRO_CONFIG_TOOL_COMMANDS_H
#define TAVRO_CONFIG_TOOL_COMMANDS_H

#include "command_line.h"

// Prints FILE with its notes, as text or JSON; never creates it.
int PrintConfig(const CommandLine& line);

// Checks every change, then writes FILE with them, or writes nothing.
int WriteConfig(const CommandLine& line);

#endif
