#include "default_paths.h"

#include <unistd.h>

#include <cstdlib>

std::string PathVariable(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != 0 ? std::string(v) : std::string();
}

std::string DefaultSocketPath() {
  std::string runtime = PathVariable("XDG_RUNTIME_DIR");
  if (!runtime.empty()) return runtime + "/tavro-device/device.sock";
  return "/tmp/tavro-device-" + std::to_string(getuid()) + "/device.sock";
}

std::string ProgramSocketPath() {
  std::string s = PathVariable(kSocketVariable);
  return s.empty() ? DefaultSocketPath() : s;
}
