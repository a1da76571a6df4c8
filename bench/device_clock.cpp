#include "device_clock.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "journal_reader.h"
#include "protocol.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

constexpr int kWindows = 5;
constexpr int kCtlSeconds = 10;

struct HelloFrame {
  proto::FrameHeader header;
  proto::Hello hello;
};
struct ReplyFrame {
  proto::FrameHeader header;
  proto::Reply reply;
};

// When the runner sent its Hello and when the reply was in.
struct Window {
  Clock::time_point sent, answered;
};

class Socket {
 public:
  explicit Socket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      throw std::runtime_error("cannot connect to " + path + ": " + std::strerror(errno));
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
// than a socket's buffer, so one write and one read (MSG_WAITALL) carry each.
Window Hello(const BenchDevice& device) {
  Socket socket(device.socket());
  HelloFrame out{{sizeof(proto::Hello), static_cast<uint16_t>(proto::Kind::Hello), 0}, {proto::kVersion}};
  ReplyFrame in;
  Window w;
  w.sent = Clock::now();
  if (::write(socket.fd(), &out, sizeof out) != static_cast<ssize_t>(sizeof out) ||
      ::recv(socket.fd(), &in, sizeof in, MSG_WAITALL) != static_cast<ssize_t>(sizeof in) ||
      in.header.kind != static_cast<uint16_t>(proto::Kind::Reply))
    throw std::runtime_error("the device did not answer a Hello");
  w.answered = Clock::now();
  return w;
}

}  // namespace

DeviceClock::DeviceClock(const BenchDevice& device) {
  JournalReader journal(device);
  journal.Read();
  microseconds narrowest = microseconds::max();
  for (int i = 0; i < kWindows; ++i) {
    Window w = Hello(device);
    // Once the device has seen the runner go, the next Hello is a new connection;
    // `wait idle` goes through the device's loop after the close.
    if (device.Ctl({"wait", "idle"}, kCtlSeconds) != 0) throw std::runtime_error("the device did not settle");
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
