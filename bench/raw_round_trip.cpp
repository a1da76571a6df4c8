/*
 * Forks a child joined to the caller by a socket pair: RoundTrip writes a request, then blocks
 * until Answer, running in the child, sends the sum back. Closing the parent's end is what stops
 * the child, so the destructor closes before it waits; the other way round it would hang.
 */
#include "raw_round_trip.h"

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "placement.h"
#include "protocol.h"
#include "send_bench.h"

namespace {

// The peer's whole life: answer until the other end closes.
void Answer(int fd) {
  wire::FrameReader reader(fd, proto::kMaxProgramFrame);
  wire::Frame frame{};
  proto::SendMessage in;
  while (reader.Read(frame) && wire::ReadFixed(frame, in)) {
    proto::Reply out{in.wParam + in.lParam, 0, 0};
    if (!wire::WriteMessage(fd, out)) break;
  }
}

}  // namespace

pid_t ForkPeer(int cpu, const std::function<void(int fd)>& body, int& parentFd) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
    throw std::runtime_error(std::string("socketpair: ") + std::strerror(errno));
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  }
  // A copy of the parent's end kept here would hide the parent's close from the child's reads.
  if (pid == 0) {
    ::close(fds[0]);
    if (cpu >= 0) RunOn(0, {cpu});
    // An exception that got past this would unwind into the caller's frames as copied into the
    // child.
    try {
      body(fds[1]);
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  parentFd = fds[0];
  return pid;
}

void ReapPeer(pid_t pid) {
  int status;
  // A signal can interrupt the wait, which would leave the child unreaped.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

RawPeer::RawPeer(int cpu) {
  pid_ = ForkPeer(cpu, Answer, fd_);
  reader_ = std::make_unique<wire::FrameReader>(fd_, proto::kMaxDeviceFrame);
}

RawPeer::~RawPeer() {
  reader_.reset();
  ::close(fd_);
  ReapPeer(pid_);
}

int64_t RawPeer::RoundTrip(int64_t wParam, int64_t lParam) {
  proto::SendMessage out{1, kEchoMessage, wParam, lParam, 0, 0};
  wire::Frame frame{};
  proto::Reply in;
  if (!wire::WriteMessage(fd_, out) || !reader_->Read(frame) || !wire::ReadFixed(frame, in)) return -1;
  return in.value;
}
