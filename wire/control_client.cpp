#include "control_client.h"

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <linux/sockios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <nlohmann/json.hpp>

#include "connect.h"

namespace {

constexpr auto kTakenDeadline = std::chrono::seconds(5);
constexpr auto kTakenPoll = std::chrono::microseconds(10);

std::string Joined(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

}  // namespace

std::optional<std::string> ControlBody(const std::vector<std::string>& words) {
  try {
    return nlohmann::json(words).dump();
  } catch (const nlohmann::json::type_error&) {
    return std::nullopt;
  }
}

ControlConnection::ControlConnection(const std::string& socket, int answerSeconds)
    : socket_(socket), fd_(ConnectToSocket(socket)) {
  if (fd_ < 0)
    throw ControlError(ControlError::Kind::NoDevice,
                       "cannot connect to the device at " + socket + ": " + std::strerror(errno));
  if (answerSeconds != kNoDeadline) {
    timeval limit{answerSeconds, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  }
  reader_ = std::make_unique<wire::FrameReader>(fd_, proto::kMaxDeviceFrame);
}

ControlConnection::~ControlConnection() {
  reader_.reset();
  if (fd_ >= 0) ::close(fd_);
}

void ControlConnection::Send(const std::vector<std::string>& words) {
  std::optional<std::string> body = ControlBody(words);
  if (!body) throw std::invalid_argument("a word of `" + Joined(words) + "` is not valid UTF-8");
  try {
    SendBody(*body);
  } catch (const ControlError& e) {
    throw ControlError(e.kind(), std::string(e.what()) + " before `" + Joined(words) + "`");
  }
}

void ControlConnection::SendBody(std::string_view body) {
  proto::ControlRequest request{proto::kVersion};
  if (!wire::WriteMessage(fd_, request, body))
    throw ControlError(ControlError::Kind::Closed, "the device at " + socket_ + " closed the control connection");
}

// SIOCOUTQ on a Unix-domain socket counts what was sent and is still queued at
// the peer, unread.
void ControlConnection::Taken() {
  auto deadline = std::chrono::steady_clock::now() + kTakenDeadline;
  for (;;) {
    int queued = 0;
    if (::ioctl(fd_, SIOCOUTQ, &queued) != 0)
      throw std::runtime_error(std::string("SIOCOUTQ: ") + std::strerror(errno));
    if (queued == 0) return;
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("the device did not read a control command");
    std::this_thread::sleep_for(kTakenPoll);
  }
}

ControlAnswer ControlConnection::Read() {
  std::string out;
  ControlAnswer answer = Read([&out](std::string_view piece) { out.append(piece); });
  answer.out = std::move(out);
  return answer;
}

ControlAnswer ControlConnection::Read(const std::function<void(std::string_view)>& output) {
  wire::Frame frame{};
  while (reader_->Read(frame)) {
    if (frame.kind == proto::Kind::ControlOutput) {
      output(frame.Bytes());
    } else if (proto::ControlDone done; frame.kind == proto::Kind::ControlDone && wire::ReadFixed(frame, done)) {
      ControlAnswer answer;
      answer.status = done.status;
      answer.err = std::string(frame.Bytes().substr(sizeof done));
      return answer;
    }
  }
  throw ControlError(ControlError::Kind::NoAnswer, "the device did not answer a control command");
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
