// How tavro-device was asked to run: its socket, root, screen and what it starts.
#ifndef TAVRO_DEVICE_OPTIONS_H
#define TAVRO_DEVICE_OPTIONS_H

#include <string>

struct DeviceOptions {
  std::string socketPath;
  std::string rootPath;
  int screenWidth = 240;
  int screenHeight = 320;
  bool autostart = true;
  bool web = true;
  int webPort = 8240;
  bool sip = true;
  bool quiet = false;  // no console lines on stderr
  bool newToken = false;  // the web screen's token made anew, not the kept one
};

// Parses the device's arguments (argv[1..]); on an error or --help, fills
// `message` and returns false (`help` tells which).
bool ParseDeviceOptions(int argc, char** argv, DeviceOptions& options, std::string& message,
                        bool& help);

#endif
