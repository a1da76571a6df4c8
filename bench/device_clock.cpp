#include "device_clock.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "connect.h"
#include "frame.h"
#include "journal_reader.h"
#include "protocol.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

constexpr int kWindows = 5;

// When the runner sent its Hello and when the reply was in.
struct Window {
  Clock::time_point sent, answered;
};

class Socket {
 public:
  explicit Socket(const std::string& path) : fd_(ConnectToSocket(path)) {
    if (fd_ < 0) throw std::runtime_error("cannot connect to " + path + ": " + std::strerror(errno));
  }
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// A Hello with no program name and the reply to it: the frames are far smaller
// than a socket's buffer, so one write and one read carry each.
Window Hello(const TemporaryDevice& device) {
  Socket socket(device.socket());
  wire::FrameReader reader(socket.fd(), proto::kMaxDeviceFrame);
  wire::Frame reply{};
  Window w;
  w.sent = Clock::now();
  if (!wire::WriteMessage(socket.fd(), proto::Hello{proto::kVersion}) || !reader.Read(reply) ||
      reply.kind != proto::Kind::Reply)
    throw std::runtime_error("the device did not answer a Hello");
  w.answered = Clock::now();
  return w;
}

}  // namespace

DeviceClock::DeviceClock(const TemporaryDevice& device) {
  JournalReader journal(device);
  journal.Read();
  microseconds narrowest = microseconds::max();
  for (int i = 0; i < kWindows; ++i) {
    Window w = Hello(device);
    // Once the device has seen the runner go, the next Hello is a new connection;
    // `wait idle` goes through the device's loop after the close.
    device.Control({"wait", "idle"});
    const pid_t self = ::getpid();
    auto records = journal.Read();
    const JournalRecord* connect =
        FindRecord(records, [&](const JournalRecord& r) { return r.call == "connect" && r.pid == self; });
    if (connect == nullptr) throw std::runtime_error("the device did not journal the runner's Hello");
    auto width = std::chrono::duration_cast<microseconds>(w.answered - w.sent);
    if (width >= narrowest) continue;
    narrowest = width;
    // The stamp is somewhere in the window: its middle is off by at most half.
    start_ = w.sent + width / 2 - microseconds(connect->time);
    uncertainty_ = width / 2 + microseconds(1);
  }
}

Clock::time_point DeviceClock::ToSteady(int64_t deviceMicroseconds) const {
  return start_ + microseconds(deviceMicroseconds);
}
