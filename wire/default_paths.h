// Where a device lives unless told otherwise: its socket under the user's runtime
// folder and its root under the user's data folder. Programs find the device the
// same way when they are not started by it.
#ifndef TAVRO_WIRE_DEFAULT_PATHS_H
#define TAVRO_WIRE_DEFAULT_PATHS_H

#include <string>

// $XDG_RUNTIME_DIR/tavro-device/device.sock, or /tmp/tavro-device-UID/device.sock.
std::string DefaultSocketPath();
// $XDG_DATA_HOME/tavro-device/root, or ~/.local/share/tavro-device/root.
std::string DefaultRootPath();
// An environment variable's value; empty when it is unset or empty.
std::string PathVariable(const char* name);
// The socket a program should use: $TAVRO_DEVICE_SOCKET when set, else the default.
std::string ProgramSocketPath();

// The environment variables through which the device tells started programs
// where it is.
inline constexpr const char* kSocketVariable = "TAVRO_DEVICE_SOCKET";
inline constexpr const char* kRootVariable = "TAVRO_DEVICE_ROOT";

#endif
