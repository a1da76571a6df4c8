// tavro-device: boots a simulated handheld, or with `ctl` drives a running one.
#include <signal.h>

#include <iostream>
#include <string_view>

#include "device.h"

int ControlMain(int argc, char** argv);

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "ctl") return ControlMain(argc - 2, argv + 2);
  DeviceOptions options;
  std::string message;
  bool help = false;
  if (!ParseDeviceOptions(argc, argv, options, message, help)) {
    (help ? std::cout : std::cerr) << message;
    return help ? 0 : 1;
  }
  ::signal(SIGPIPE, SIG_IGN);
  Device device(std::move(options));
  return device.Run();
}
