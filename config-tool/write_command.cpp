#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "config_file.h"
#include "diagnostics.h"
#include "exit_codes.h"
#include "field_changes.h"
#include "field_table.h"
#include "file_location.h"
#include "json_io.h"

namespace {

void Say(const std::string& prefix, const std::string& text) {
  std::fprintf(stderr, "tavro-config: %s%s\n", prefix.c_str(), text.c_str());
}

bool ReadJsonSource(const std::string& source, std::string* text, std::string* error) {
  std::ostringstream all;
  if (source == "-") {
    all << std::cin.rdbuf();
  } else {
    std::ifstream in(source, std::ios::binary);
    if (!in) {
      *error = "cannot read the JSON file " + source + "; give a readable file, or - for "
               "standard input";
      return false;
    }
    all << in.rdbuf();
  }
  *text = all.str();
  return true;
}

// Every change the command line asks for, each checked; false with every refusal.
bool CollectChanges(const CommandLine& line, FieldChanges* changes, std::vector<std::string>* errors) {
  if (line.jsonSet) {
    std::string text, error;
    if (!ReadJsonSource(*line.jsonSet, &text, &error)) {
      errors->push_back(error);
      return false;
    }
    return ChangesFromJson(text, changes, errors);
  }
  for (const std::string& argument : line.assignments) {
    FieldValue value;
    std::string error;
    if (!ParseAssignment(argument, &value, &error) || !AddChange(changes, std::move(value), &error)) {
      errors->push_back(error);
    }
  }
  return errors->empty();
}

// What the user should know about the file as written.
void Warn(ReadResult read, uint64_t oldLength, const ConfigRecord& after,
          const FileLocation& location) {
  if (read == ReadResult::kMissing) {
    Say("", location.shown + " did not exist; it was made with the tray tool's defaults for the "
                             "fields not given.");
  } else if (oldLength > sizeof(ConfigRecord)) {
    Say("warning: ", "the " + std::to_string(oldLength - sizeof(ConfigRecord)) +
                         " bytes after 1052, which the tray tool ignores, were not kept.");
  }
  for (const std::string& line : DescribeContents(after, sizeof(ConfigRecord))) Say("warning: ", line);
}

}  // namespace

int WriteConfig(const CommandLine& line) {
  FileLocation location;
  std::string error;
  if (!LocateFile(line.file, line.root, &location, &error)) {
    Say("", error);
    return kExitRefused;
  }
  FieldChanges changes;
  std::vector<std::string> errors;
  if (!CollectChanges(line, &changes, &errors)) {
    for (const std::string& refusal : errors) Say("", refusal);
    Say("", "nothing was written; " + location.shown + " is as it was.");
    return kExitRefused;
  }
  ConfigFile file;
  ReadResult read = ReadConfigFile(location.hostPath, &file, &error);
  if (read == ReadResult::kFailed) {
    Say("", error);
    return kExitRefused;
  }
  uint64_t oldLength = file.length;
  // A new file starts as the setup would write the tray tool's defaults: SpareText
  // holds the close question too.
  if (read == ReadResult::kMissing) {
    SetFieldText(&file.record, *FindField("SpareText"), FieldText(file.record, *FindField("CloseText")));
  }
  ApplyChanges(changes, &file.record);
  if (!WriteConfigFile(location.hostPath, file.record, &error)) {
    Say("", error);
    return kExitRefused;
  }
  Warn(read, oldLength, file.record, location);
  return kExitOk;
}
