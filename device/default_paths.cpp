/*
 * Builds the socket and root paths from the environment, taking a variable set to nothing as
 * unset, and creates or checks no folder.
 */
#include "default_paths.h"

#include <unistd.h>

#include <cstdlib>

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != 0 ? std::string(v) : std::string();
}

}  // namespace

std::string DefaultSocketPath() {
  std::string runtime = Env("XDG_RUNTIME_DIR");
  if (!runtime.empty()) return runtime + "/tavro-device/device.sock";
  // The user id keeps users apart in the shared folder: id 1000 gets
  // /tmp/tavro-device-1000/device.sock.
  return "/tmp/tavro-device-" + std::to_string(getuid()) + "/device.sock";
}

std::string DefaultRootPath() {
  std::string data = Env("XDG_DATA_HOME");
  if (data.empty()) {
    std::string home = Env("HOME");
    data = (home.empty() ? std::string("/tmp") : home) + "/.local/share";
  }
  return data + "/tavro-device/root";
}

// The device sets this variable for programs it starts, so they find its socket even when it is
// not the default.
std::string ProgramSocketPath() {
  std::string s = Env(kSocketVariable);
  return s.empty() ? DefaultSocketPath() : s;
}
