/*
 * Carries a command's words to the device as one frame with a JSON tail, then gathers output
 * frames until a done frame completes the answer. A broken connection or a missed deadline throws,
 * while a command's own failure comes back as a status, which MustControl turns into an exception.
 * Read takes whichever answer comes next, so a caller sending several commands on one connection
 * must read the answers in that order.
 */
#include "control_client.h"

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <linux/sockios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "connect.h"
#include "protocol.h"

namespace {

// Longer than any wait the runners ask for, so that a device that hangs ends the
// run instead of holding it.
constexpr int kAnswerSeconds = 60;
constexpr auto kTakenDeadline = std::chrono::seconds(5);
constexpr auto kTakenPoll = std::chrono::microseconds(10);

std::string Joined(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

}  // namespace

ControlConnection::ControlConnection(const std::string& socket) : fd_(ConnectToSocket(socket)) {
  if (fd_ < 0) throw std::runtime_error("cannot connect to the device at " + socket + ": " + std::strerror(errno));
  // The limit bounds each blocking receive, not the whole answer: a device that keeps sending
  // output may take longer in total.
  timeval limit{kAnswerSeconds, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  reader_ = std::make_unique<wire::FrameReader>(fd_, proto::kMaxDeviceFrame);
}

ControlConnection::~ControlConnection() {
  // The reader was built on this descriptor, so it goes before the descriptor is closed.
  reader_.reset();
  if (fd_ >= 0) ::close(fd_);
}

void ControlConnection::Send(const std::vector<std::string>& words) {
  nlohmann::json array = words;
  proto::ControlRequest request{proto::kVersion};
  if (!wire::WriteMessage(fd_, request, array.dump()))
    throw std::runtime_error("the device closed the control connection before `" + Joined(words) + "`");
}

// SIOCOUTQ on a Unix-domain socket counts what was sent and is still queued at
// the peer, unread.
void ControlConnection::Taken() {
  auto deadline = std::chrono::steady_clock::now() + kTakenDeadline;
  for (;;) {
    int queued = 0;
    if (::ioctl(fd_, SIOCOUTQ, &queued) != 0)
      throw std::runtime_error(std::string("SIOCOUTQ: ") + std::strerror(errno));
    // Checked before the deadline and the sleep, so a command already read costs one ioctl and no
    // pause.
    if (queued == 0) return;
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("the device did not read a control command");
    std::this_thread::sleep_for(kTakenPoll);
  }
}

ControlAnswer ControlConnection::Read() {
  ControlAnswer answer;
  wire::Frame frame{};
  while (reader_->Read(frame)) {
    if (frame.kind == proto::Kind::ControlOutput) {
      answer.out.append(frame.Bytes());
    } else if (proto::ControlDone done; frame.kind == proto::Kind::ControlDone && wire::ReadFixed(frame, done)) {
      answer.status = done.status;
      // The message is what follows the fixed part of the done frame.
      answer.err = std::string(frame.Bytes().substr(sizeof done));
      return answer;
    }
  }
  // Reached when the reader yields no further frame; output gathered so far is lost with the
  // exception.
  throw std::runtime_error("the device did not answer a control command");
}

ControlAnswer RunControl(const std::string& socket, const std::vector<std::string>& words) {
  ControlConnection connection(socket);
  connection.Send(words);
  return connection.Read();
}

std::string MustControl(const std::string& socket, const std::vector<std::string>& words) {
  ControlAnswer answer = RunControl(socket, words);
  if (answer.status != 0)
    throw std::runtime_error("`ctl " + Joined(words) + "` failed: " + (answer.err.empty() ? "no message" : answer.err));
  return answer.out;
}
