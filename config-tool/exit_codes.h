// The tool's exit codes, as --help lists them.
#ifndef TAVRO_CONFIG_TOOL_EXIT_CODES_H
#define TAVRO_CONFIG_TOOL_EXIT_CODES_H

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;  // a problem with the file, or a value refused
constexpr int kExitUsage = 2;    // the command line itself is wrong

#endif
