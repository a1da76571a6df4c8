#include "raw_round_trip.h"

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "cpu_affinity.h"
#include "send_bench.h"
#include "frame.h"

namespace {

// The peer's whole life: answer until the other end closes. It leaves by _exit so
// that nothing of the parent's (benchmark state, the device connection) runs here.
[[noreturn]] void Answer(int fd) {
  {
    wire::FrameReader reader(fd, proto::kMaxProgramFrame);
    wire::Frame frame{};
    proto::SendMessage in;
    while (reader.Read(frame) && wire::ReadFixed(frame, in)) {
      proto::Reply out{in.wParam + in.lParam, 0, 0};
      if (!wire::WriteMessage(fd, out)) break;
    }
  }
  ::_exit(0);
}

}  // namespace

RawPeer::RawPeer(int cpu) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
    throw std::runtime_error(std::string("socketpair: ") + std::strerror(errno));
  pid_ = ::fork();
  if (pid_ < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  }
  if (pid_ == 0) {
    ::close(fds[0]);
    if (cpu >= 0) RunOn(0, {cpu});
    Answer(fds[1]);
  }
  ::close(fds[1]);
  fd_ = fds[0];
  reader_ = std::make_unique<wire::FrameReader>(fd_, proto::kMaxDeviceFrame);
}

RawPeer::~RawPeer() {
  ::close(fd_);
  int status;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

int64_t RawPeer::RoundTrip(int64_t wParam, int64_t lParam) {
  proto::SendMessage out{1, kEchoMessage, wParam, lParam, 0, 0};
  wire::Frame frame{};
  proto::Reply in;
  if (!wire::WriteMessage(fd_, out) || !reader_->Read(frame) || !wire::ReadFixed(frame, in)) return -1;
  return in.value;
}

namespace {

// Microseconds per round trip over one batch; -1 when the peer fails.
double TimeBatch(RawPeer& peer, int roundTrips) {
  auto start = std::chrono::steady_clock::now();
  for (int64_t i = 1; i <= roundTrips; ++i)
    if (peer.RoundTrip(i, 1) != i + 1) return -1;
  std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / roundTrips;
}

}  // namespace

std::vector<double> TimeRoundTripBatches(RawPeer& peer, int batches, int roundTrips) {
  std::vector<double> times;
  if (batches < 1 || roundTrips < 1 || TimeBatch(peer, roundTrips) < 0) return times;
  for (int b = 0; b < batches; ++b) {
    double t = TimeBatch(peer, roundTrips);
    if (t < 0) return {};
    times.push_back(t);
  }
  return times;
}
