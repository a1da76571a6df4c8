/*
 * Prints one configuration file on standard output, as JSON or as plain lines. The path is
 * resolved, the file read, and remarks on its length and contents gathered into one list that
 * either form of output carries. Each refusal returns before anything reaches standard output,
 * with its message on standard error.
 */
#include <cstdio>
#include <string>

#include "commands.h"
#include "config_file.h"
#include "diagnostics.h"
#include "exit_codes.h"
#include "file_location.h"
#include "json_io.h"
#include "print_text.h"

int PrintConfig(const CommandLine& line) {
  FileLocation location;
  std::string error;
  if (!LocateFile(line.file, line.root, &location, &error)) {
    std::fprintf(stderr, "tavro-config: %s\n", error.c_str());
    return kExitRefused;
  }
  ConfigFile file;
  ReadResult result = ReadConfigFile(location.hostPath, &file, &error);
  if (result == ReadResult::kMissing) {
    std::fprintf(stderr,
                 "tavro-config: %s does not exist. The tray tool would create it empty and use "
                 "its defaults; to make it, give FIELD=VALUE.\n",
                 location.shown.c_str());
    return kExitRefused;
  }
  if (result == ReadResult::kFailed) {
    std::fprintf(stderr, "tavro-config: %s\n", error.c_str());
    return kExitRefused;
  }
  // Remarks on the length come before those on the contents; having some does not change the exit
  // code.
  std::vector<std::string> notes = DescribeLength(file.length);
  for (std::string& note : DescribeContents(file.record, file.length)) notes.push_back(std::move(note));
  std::string out = line.json ? RecordJson(file.record, notes)
                              : FieldLines(file.record) + NoteLines(notes);
  std::fputs(out.c_str(), stdout);
  return kExitOk;
}
