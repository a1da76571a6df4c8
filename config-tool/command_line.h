// The command line: options, FILE, and the FIELD=VALUE assignments after it.
#ifndef TAVRO_CONFIG_TOOL_COMMAND_LINE_H
#define TAVRO_CONFIG_TOOL_COMMAND_LINE_H

#include <optional>
#include <string>
#include <vector>

struct CommandLine {
  bool help = false;
  bool json = false;                    // --json: print as JSON
  std::optional<std::string> root;      // --root DIR: FILE is a device path below DIR
  std::optional<std::string> jsonSet;   // --json-set JSON: changes from a file, "-" stdin
  std::string file;
  std::vector<std::string> assignments;

  bool Writes() const { return jsonSet.has_value() || !assignments.empty(); }
};

// False with `error` for a command line that makes no sense; --help anywhere wins.
bool ParseCommandLine(int argc, char** argv, CommandLine* line, std::string* error);

#endif
