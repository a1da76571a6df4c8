#include "default_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != 0 ? std::string(v) : std::string();
}

// The user's home: $HOME, else the password database's entry, so that a missing
// variable never puts a user's device where another user can reach it.
std::string Home() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? std::string(entry->pw_dir) : std::string();
}

}  // namespace

std::string DefaultSocketPath() {
  std::string runtime = Env("XDG_RUNTIME_DIR");
  if (!runtime.empty()) return runtime + "/tavro-device/device.sock";
  return "/tmp/tavro-device-" + std::to_string(getuid()) + "/device.sock";
}

std::string DefaultRootPath() {
  std::string data = Env("XDG_DATA_HOME");
  if (data.empty()) {
    std::string home = Home();
    data = home.empty() ? "/tmp/tavro-device-" + std::to_string(getuid()) + "/data" : home + "/.local/share";
  }
  return data + "/tavro-device/root";
}

std::string ProgramSocketPath() {
  std::string s = Env(kSocketVariable);
  return s.empty() ? DefaultSocketPath() : s;
}
