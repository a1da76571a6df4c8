#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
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

// The most --json-set reads: a configuration's JSON takes a few hundred bytes, so
// anything near this is a wrong file, and an endless stream must not fill memory.
constexpr std::size_t kMostJsonBytes = 1024 * 1024;

// Reads the whole stream, up to the limit; false when it holds more.
bool ReadLimited(std::istream& in, std::string* text) {
  char chunk[64 * 1024];
  text->clear();
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text->append(chunk, static_cast<std::size_t>(in.gcount()));
    if (text->size() > kMostJsonBytes) return false;
  }
  return true;
}

bool ReadJsonSource(const std::string& source, std::string* text, std::string* error) {
  const std::string name = source == "-" ? "standard input" : "the JSON file " + source;
  std::ifstream file;
  if (source != "-") {
    std::error_code ec;
    if (std::filesystem::is_directory(source, ec)) {
      *error = source + " is a folder; give a JSON file, or - for standard input";
      return false;
    }
    file.open(source, std::ios::binary);
    if (!file) {
      *error = "cannot read the JSON file " + source + "; give a readable file, or - for "
               "standard input";
      return false;
    }
  }
  std::istream& in = source == "-" ? std::cin : file;
  if (!ReadLimited(in, text)) {
    *error = name + " holds more than " + std::to_string(kMostJsonBytes / 1024) +
             " KiB; give one JSON object such as {\"Title\": \"Calc\"}";
    return false;
  }
  if (in.bad()) {
    *error = "cannot read " + name + "; give a readable file, or - for standard input";
    return false;
  }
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
