// A program's frames, as a real device reads them: a device boots once on a root
// and socket of its own; each input is a new program's connection that says hello
// and then sends the input's bytes as they are. Whatever they hold, the device
// answers or drops that program and goes on: no crash, no leak, no hang (the
// connection always ends, since the input ends with the program's leaving).
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "connect.h"
#include "device.h"
#include "frame.h"

namespace {

struct Harness {
  Harness() {
    char folder[] = "/tmp/tavro-fuzz-device-XXXXXX";
    if (::mkdtemp(folder) == nullptr) std::abort();
    DeviceOptions options;
    options.socketPath = std::string(folder) + "/device.sock";
    options.rootPath = std::string(folder) + "/root";
    options.autostart = false;
    options.web = false;
    socket = options.socketPath;
    device = new Device(options);
    if (!device->Boot()) std::abort();
  }
  std::string socket;
  Device* device;
};

// Runs the device's loop until it has closed the program's connection.
void RunUntilClosed(Device& device, int fd) {
  for (int turns = 0; turns < 100000; ++turns) {
    device.io().poll();
    device.io().restart();
    char buffer[65536];
    ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return;
  }
  std::abort();  // the device never let the program go
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static Harness harness;
  int fd = ConnectToSocket(harness.socket);
  if (fd < 0) std::abort();
  std::u16string tail = u"fuzz";
  tail += u'\0';
  wire::WriteMessage(fd, proto::Hello{proto::kVersion},
                     std::string_view(reinterpret_cast<const char*>(tail.data()), tail.size() * 2));
  // The device reads as it runs; the bytes go in turns with its loop.
  for (std::size_t sent = 0; sent < size;) {
    ssize_t n = ::send(fd, data + sent, size - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) sent += static_cast<std::size_t>(n);
    else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
    harness.device->io().poll();
    harness.device->io().restart();
  }
  ::shutdown(fd, SHUT_WR);
  RunUntilClosed(*harness.device, fd);
  ::close(fd);
  harness.device->io().poll();
  harness.device->io().restart();
  return 0;
}
