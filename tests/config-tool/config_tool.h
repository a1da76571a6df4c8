// Running the built tavro-config, and the files it works on.
#ifndef TAVRO_TESTS_CONFIG_TOOL_H
#define TAVRO_TESTS_CONFIG_TOOL_H

#include <sstream>
#include <string>
#include <vector>

#include "config_record.h"
#include "device_fixture.h"
#include "record_builder.h"
#include "record_helpers.h"
#include "temp_dir.h"

inline CommandResult RunTool(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {BinDir() + "/tavro-config"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv);
}

// The same with standard input read from `inputFile`.
inline CommandResult RunToolWithInput(const std::vector<std::string>& args,
                                      const std::string& inputFile) {
  std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" < \"$TAVRO_INPUT\"",
                                   BinDir() + "/tavro-config"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, {"TAVRO_INPUT=" + inputFile});
}

// A record as the setup writes it for the sample applet.
inline RecordBuilder CalcRecord() {
  return SetupRecord()
      .AppletPath(u"\\windows\\calc.exe")
      .Title(u"Calc")
      .AboutLine1(u"Calc")
      .AboutLine2(u"a sample applet")
      .AboutLine3(u"")
      .IconIndex(7)
      .CloseConfirm(1)
      .CloseText(u"Quit Calc?")
      .SpareText(u"Quit Calc?");
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of `text` that start with `prefix`, without it.
inline std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : Lines(text)) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
  }
  return found;
}

#endif
