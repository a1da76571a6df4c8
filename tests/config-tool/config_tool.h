// Running the built tavro-config, and the files it works on.
#ifndef TAVRO_TESTS_CONFIG_TOOL_H
#define TAVRO_TESTS_CONFIG_TOOL_H

#include <sstream>
#include <string>
#include <vector>

#include "config_record.h"
#include "device_fixture.h"
#include "record_helpers.h"
#include "temp_dir.h"
#include "utf16.h"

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

// Fills the field with the text and zeros after it; a text as long as the field
// fills it with no terminator, and a longer one is cut to the field.
template <std::size_t N>
void PutText(WCHAR (&field)[N], const std::u16string& text) {
  std::fill(std::begin(field), std::end(field), u'\0');
  std::copy_n(text.begin(), std::min(text.size(), N), field);
}

template <std::size_t N>
std::string TextOf(const WCHAR (&field)[N]) {
  return ToUtf8(BoundedText(field, N));
}

inline void WriteRecord(const std::string& path, const ConfigRecord& record) {
  WriteBytes(path, RecordBytes(record));
}

inline ConfigRecord ReadRecord(const std::string& path) {
  Bytes bytes = ReadBytes(path);
  EXPECT_EQ(bytes.size(), sizeof(ConfigRecord)) << path;
  bytes.resize(sizeof(ConfigRecord));
  return RecordFromBytes(bytes);
}

// A record as the setup writes it for the sample applet.
inline ConfigRecord CalcRecord() {
  ConfigRecord record;
  SetSetupDefaults(&record);
  PutText(record.AppletPath, u"\\windows\\calc.exe");
  PutText(record.Title, u"Calc");
  PutText(record.AboutLine1, u"Calc");
  PutText(record.AboutLine2, u"a sample applet");
  PutText(record.AboutLine3, u"");
  record.IconIndex = 7;
  record.CloseConfirm = 1;
  PutText(record.CloseText, u"Quit Calc?");
  PutText(record.SpareText, u"Quit Calc?");
  return record;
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
