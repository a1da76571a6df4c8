/*
 * Loops over read and send until the whole count is moved, retrying after a signal; a size of zero
 * succeeds without a system call.
 */
#include "socket_io.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

bool ReadWhole(int fd, void* data, std::size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    // Zero is the end of the stream, so data may be partly filled on false.
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteWhole(int fd, const void* data, std::size_t size) {
  auto* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}
