// Where the FILE of the command line lies on the host: a host path as given, or
// with --root a device path such as "\windows\tavro.tavro" below that root, mapped
// by the device's own rule.
#ifndef TAVRO_CONFIG_TOOL_FILE_LOCATION_H
#define TAVRO_CONFIG_TOOL_FILE_LOCATION_H

#include <optional>
#include <string>

struct FileLocation {
  std::string hostPath;
  std::string shown;  // how messages name the file
};

// False with `error` for a path the platform's calls cannot name (not UTF-8, empty)
// and, with a root, for a device path the device refuses or a root that is no folder.
bool LocateFile(const std::string& file, const std::optional<std::string>& root,
                FileLocation* location, std::string* error);

#endif
