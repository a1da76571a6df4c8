/*
 * Carries one program's connection to the device in both directions and records the kind of each
 * frame the program sends. The constructor opens the listening socket and starts a thread that
 * accepts one connection, then connects to the device. That thread passes the program's frames up
 * while a second passes the device's down. The recorded kinds are shared under a mutex with the
 * test's thread, which waits for one of them.
 */
#include "request_relay.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "connect.h"
#include "frame.h"

namespace {

// Passes frames from `from` to `to` until either side ends; `seen` is told each kind.
template <class Seen>
void Pass(int from, int to, uint32_t maxFrame, Seen seen) {
  wire::FrameReader reader(from, maxFrame);
  wire::Frame frame{};
  while (reader.Read(frame)) {
    seen(frame.kind);
    // A descriptor taken from the reader is ours to close, whether or not the write succeeds.
    const int fd = reader.TakeFd();
    const bool passed = wire::WriteFrame(to, frame.kind, frame.body, frame.size, {}, fd);
    if (fd >= 0) ::close(fd);
    if (!passed) return;
  }
}

}  // namespace

RequestRelay::RequestRelay(const std::string& deviceSocket)
    : dir_("tavro-relay"), socket_(dir_.Path("relay.sock")), deviceSocket_(deviceSocket) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // An equal size is refused too, as the copy below needs room for the terminating zero.
  if (socket_.size() >= sizeof(address.sun_path)) throw std::runtime_error("relay socket path too long");
  std::memcpy(address.sun_path, socket_.c_str(), socket_.size() + 1);
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listener_, 1) != 0)
    throw std::runtime_error(std::string("relay socket: ") + std::strerror(errno));
  serving_ = std::thread([this] { Serve(); });
}

RequestRelay::~RequestRelay() {
  ::shutdown(listener_, SHUT_RDWR);  // ends an accept still waiting
  serving_.join();
  ::close(listener_);
}

void RequestRelay::Serve() {
  const int program = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (program < 0) return;
  const int device = ConnectToSocket(deviceSocket_);
  if (device >= 0) {
    std::thread down([=] { Pass(device, program, proto::kMaxDeviceFrame, [](proto::Kind) {}); });
    // Returns when either side ends; the shutdowns then wake the other thread from its read, so
    // the join can finish.
    PassUp(program, device);
    ::shutdown(device, SHUT_RDWR);  // the device's side ends with the program's
    ::shutdown(program, SHUT_RDWR);
    down.join();
    ::close(device);
  }
  ::close(program);
}

void RequestRelay::PassUp(int program, int device) {
  Pass(program, device, proto::kMaxProgramFrame, [this](proto::Kind kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded before the frame is written on, so a waiter may wake before the device has it.
    frames_.push_back(kind);
    sent_.notify_all();
  });
}

std::vector<proto::Kind> RequestRelay::FramesUntil(proto::Kind kind, int seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto found = [&] { return std::find(frames_.begin(), frames_.end(), kind) != frames_.end(); };
  sent_.wait_for(lock, std::chrono::seconds(seconds), found);
  auto end = std::find(frames_.begin(), frames_.end(), kind);
  // The frame asked for is included: with kinds A, B, A recorded, asking for B gives A, B.
  return {frames_.begin(), end == frames_.end() ? end : end + 1};
}
