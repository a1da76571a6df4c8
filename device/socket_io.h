// Whole reads and writes on a stream socket, across short counts and signals.
#ifndef TAVRO_DEVICE_SOCKET_IO_H
#define TAVRO_DEVICE_SOCKET_IO_H

#include <cstddef>

// Reads exactly `size` bytes; false at the end of the stream or on an error.
bool ReadWhole(int fd, void* data, std::size_t size);
// Writes all `size` bytes; false on an error (a closed peer raises no SIGPIPE).
bool WriteWhole(int fd, const void* data, std::size_t size);

#endif
