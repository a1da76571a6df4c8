// The device's default root, apart from the socket's path: it reads the password
// database, which the programs, linked statically, must not pull in.
#include <pwd.h>
#include <unistd.h>

#include "default_paths.h"

namespace {

// The user's home: $HOME, else the password database's entry, so that a missing
// variable never puts a user's device where another user can reach it.
std::string Home() {
  std::string home = PathVariable("HOME");
  if (!home.empty()) return home;
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? std::string(entry->pw_dir) : std::string();
}

}  // namespace

std::string DefaultRootPath() {
  std::string data = PathVariable("XDG_DATA_HOME");
  if (data.empty()) {
    std::string home = Home();
    data = home.empty() ? "/tmp/tavro-device-" + std::to_string(getuid()) + "/data" : home + "/.local/share";
  }
  return data + "/tavro-device/root";
}
