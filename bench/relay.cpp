/*
 * Sends a request through two forked processes in a row and back. PassOn, in the middle, finishes
 * one request before it reads the next, so a single frame is under way at a time. Shutdown runs
 * down the chain: closing fd_ ends PassOn, the middle then closes its socket to the receiver, and
 * the waits complete from the receiver upwards.
 */
#include "relay.h"

#include <unistd.h>

#include "protocol.h"
#include "raw_round_trip.h"
#include "send_bench.h"

namespace {

void Receive(int fd) {
  wire::FrameReader reader(fd, proto::kMaxDeviceFrame);
  wire::Frame frame{};
  proto::Deliver in;
  while (reader.Read(frame) && wire::ReadFixed(frame, in)) {
    proto::DeliverReply out{in.token, proto::kKeepWaiting, in.wParam + in.lParam};
    if (!wire::WriteMessage(fd, out)) break;
  }
}

// Passes each SendMessage on as a Deliver, and the DeliverReply back as a Reply.
void PassOn(int senderFd, int receiverFd) {
  wire::FrameReader fromSender(senderFd, proto::kMaxProgramFrame);
  wire::FrameReader fromReceiver(receiverFd, proto::kMaxProgramFrame);
  wire::Frame frame{};
  proto::SendMessage send;
  proto::DeliverReply answer;
  // Answers are paired with requests by order alone; Receive merely echoes the token. For 7 and 1
  // the result 8 is copied into the Reply.
  for (uint32_t token = 1;; ++token) {
    if (!fromSender.Read(frame) || !wire::ReadFixed(frame, send)) return;
    proto::Deliver deliver{token, send.window, send.message, 0, send.wParam, send.lParam};
    if (!wire::WriteMessage(receiverFd, deliver)) return;
    if (!fromReceiver.Read(frame) || !wire::ReadFixed(frame, answer)) return;
    proto::Reply reply{answer.result, 0, 0};
    if (!wire::WriteMessage(senderFd, reply)) return;
  }
}

}  // namespace

Relay::Relay(int middleCpu, int receiverCpu) {
  // The receiver is forked inside the middle and so is the middle's child, which is why the middle
  // has to reap it.
  middle_ = ForkPeer(
      middleCpu,
      [receiverCpu](int senderFd) {
        int receiverFd = -1;
        pid_t receiver = ForkPeer(receiverCpu, Receive, receiverFd);
        PassOn(senderFd, receiverFd);
        ::close(receiverFd);
        // The close has to come first: the receiver blocks in Read until then, and this wait would
        // not return.
        ReapPeer(receiver);
      },
      fd_);
  reader_ = std::make_unique<wire::FrameReader>(fd_, proto::kMaxDeviceFrame);
}

Relay::~Relay() {
  reader_.reset();
  ::close(fd_);
  ReapPeer(middle_);
}

int64_t Relay::RoundTrip(int64_t wParam, int64_t lParam) {
  proto::SendMessage out{1, kEchoMessage, wParam, lParam, 0, 0};
  wire::Frame frame{};
  proto::Reply in;
  if (!wire::WriteMessage(fd_, out) || !reader_->Read(frame) || !wire::ReadFixed(frame, in)) return -1;
  return in.value;
}
