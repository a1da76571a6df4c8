#include "file_location.h"

#include <sys/stat.h>

#include <vector>

#include "device_path.h"
#include "path_by_case.h"
#include "utf16.h"

namespace {

// The shared writer takes UTF-16 paths, so a host path must survive the trip
// there and back, or the file written would be another one.
bool IsUtf8(const std::string& text) { return ToUtf8(ToUtf16(text)) == text; }

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MapBelowRoot(const std::string& devicePath, const std::string& root, FileLocation* location,
                  std::string* error) {
  std::string relative;
  if (!MapDevicePath(ToUtf16(devicePath), relative) || relative.empty()) {
    *error = "\"" + devicePath +
             "\" is refused as a device path: it names the root itself or has an empty, \".\" "
             "or \"..\" component; give a path such as \\windows\\tavro.tavro";
    return false;
  }
  if (!IsFolder(root)) {
    *error = "the device root " + root + " is not a folder; give the root of a device with --root";
    return false;
  }
  // Found whatever its case, as the device finds it.
  std::string found;
  std::vector<std::string> clash;
  if (!FindByCase(root, relative, found, &clash)) {
    *error = "\"" + devicePath + "\" matches several files of " + root + " that differ only by case (" +
             clash.front() + " and " + clash.back() + "); the device refuses it too: rename one";
    return false;
  }
  location->hostPath = root + "/" + found;
  location->shown = devicePath + " (" + location->hostPath + ")";
  return true;
}

}  // namespace

bool LocateFile(const std::string& file, const std::optional<std::string>& root,
                FileLocation* location, std::string* error) {
  if (file.empty()) {
    *error = "the file name is empty; give the path of a configuration file";
    return false;
  }
  // A stray byte such as 0xFF would come back as the three bytes of U+FFFD, so the comparison
  // fails.
  if (!IsUtf8(file) || (root && !IsUtf8(*root))) {
    *error = "the path is not valid UTF-8, which the configuration writer cannot name; rename it";
    return false;
  }
  if (root) return MapBelowRoot(file, *root, location, error);
  // Whether the file exists is left open here, since writing may create it.
  location->hostPath = file;
  location->shown = file;
  return true;
}
