// tavro-config: prints a configuration file of the tray tool field by field, with
// what is unusual about it, or changes fields of it, checked against what the
// file can hold. --help has the whole command line.
#include <cstdio>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "exit_codes.h"
#include "help.h"

int main(int argc, char** argv) {
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(argc, argv, &line, &error)) {
    std::fprintf(stderr, "tavro-config: %s\n%s", error.c_str(), UsageHint().c_str());
    return kExitUsage;
  }
  if (line.help) {
    std::fputs(HelpText().c_str(), stdout);
    return kExitOk;
  }
  return line.Writes() ? WriteConfig(line) : PrintConfig(line);
}
