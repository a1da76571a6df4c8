// The one way to reach a device: a connected stream socket to its Unix-domain
// socket path. Programs, `tavro-device ctl`, the device's own check for a live
// device on its path, the tests and the benchmarks all connect here.
#ifndef TAVRO_WIRE_CONNECT_H
#define TAVRO_WIRE_CONNECT_H

#include <string>

// A socket connected to `path` (close-on-exec), or -1 with errno set: ENAMETOOLONG
// for a path that does not fit a socket address, else the connect's own error.
int ConnectToSocket(const std::string& path);

#endif
