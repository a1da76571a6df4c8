/*
 * Packs messages into length-prefixed frames and cuts them out of a byte stream again. On the
 * blocking side, WriteFrame builds one contiguous buffer and repeats SendChunk until it is sent,
 * while FrameReader::Read alternates between FrameBuffer::Take and Fill. FrameBuffer keeps the
 * received bytes and an offset to the first one not yet taken, so a taken frame is a view, not a
 * copy.
 */
#include "frame.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wire {

void AppendFrame(std::vector<uint8_t>& out, proto::Kind kind, const void* fixed, std::size_t fixedSize,
                 std::string_view tail) {
  // The size counts the body alone: 8 fixed bytes and a tail of 5 announce 13.
  proto::FrameHeader header{static_cast<uint32_t>(fixedSize + tail.size()), static_cast<uint16_t>(kind), 0};
  std::size_t at = out.size();
  out.resize(at + sizeof header + fixedSize + tail.size());
  std::memcpy(out.data() + at, &header, sizeof header);
  if (fixedSize) std::memcpy(out.data() + at + sizeof header, fixed, fixedSize);
  if (!tail.empty()) std::memcpy(out.data() + at + sizeof header + fixedSize, tail.data(), tail.size());
}

void FrameBuffer::Append(const uint8_t* data, std::size_t n) {
  // What was taken goes first, so the buffer holds at most one partial frame more
  // than it must.
  if (start_ == in_.size()) {
    in_.clear();
    start_ = 0;
  } else if (start_ > 65536) {
    // Moving the rest down only after more than 65536 taken bytes spares small frames a move at
    // each append.
    in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  in_.insert(in_.end(), data, data + n);
}

FrameBuffer::Next FrameBuffer::Take(uint32_t maxSize, Frame& frame, uint32_t& announced) {
  if (in_.size() - start_ < sizeof(proto::FrameHeader)) return Next::NeedMore;
  proto::FrameHeader header;
  // A frame can start at any offset, so the header is copied out rather than read in place, where
  // it might be misaligned.
  std::memcpy(&header, in_.data() + start_, sizeof header);
  announced = header.size;
  // Checked before waiting for the body, so an oversized announcement never makes the buffer
  // collect it.
  if (header.size > maxSize) return Next::TooLarge;
  if (in_.size() - start_ < sizeof header + header.size) return Next::NeedMore;
  frame = {static_cast<proto::Kind>(header.kind), in_.data() + start_ + sizeof header, header.size};
  start_ += sizeof header + header.size;
  return Next::Frame;
}

ssize_t SendChunk(int socket, const void* data, std::size_t size, int passFd) {
  iovec iov{const_cast<void*>(data), size};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
  if (passFd >= 0) {
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &passFd, sizeof(int));
  }
  return ::sendmsg(socket, &msg, MSG_NOSIGNAL);
}

bool WriteFrame(int socket, proto::Kind kind, const void* fixed, std::size_t fixedSize, std::string_view tail,
                int passFd) {
  // Frames of programs are small: one buffer on the stack carries nearly all.
  uint8_t small[512];
  std::vector<uint8_t> large;
  std::size_t total = sizeof(proto::FrameHeader) + fixedSize + tail.size();
  uint8_t* bytes = small;
  if (total > sizeof small) {
    large.resize(total);
    bytes = large.data();
  }
  proto::FrameHeader header{static_cast<uint32_t>(fixedSize + tail.size()), static_cast<uint16_t>(kind), 0};
  std::memcpy(bytes, &header, sizeof header);
  if (fixedSize) std::memcpy(bytes + sizeof header, fixed, fixedSize);
  if (!tail.empty()) std::memcpy(bytes + sizeof header + fixedSize, tail.data(), tail.size());
  std::size_t sent = 0;
  while (sent < total) {
    // The descriptor goes with the first bytes only; attaching it again after a partial send would
    // give the peer duplicates. An interrupted first send leaves sent at 0 and so attaches it
    // again.
    ssize_t n = SendChunk(socket, bytes + sent, total - sent, sent == 0 ? passFd : -1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

FrameReader::~FrameReader() {
  // A descriptor nobody took is closed here; the socket itself stays open for its owner.
  if (pendingFd_ >= 0) ::close(pendingFd_);
}

bool FrameReader::Read(Frame& frame) {
  for (;;) {
    uint32_t announced = 0;
    // Frames already buffered are returned before the socket is read again, so one receive can
    // serve several calls.
    switch (buffer_.Take(maxSize_, frame, announced)) {
      case FrameBuffer::Next::Frame: return true;
      case FrameBuffer::Next::TooLarge: return false;
      case FrameBuffer::Next::NeedMore:
        if (!Fill()) return false;
    }
  }
}

int FrameReader::TakeFd() {
  int fd = pendingFd_;
  pendingFd_ = -1;
  return fd;
}

bool FrameReader::Fill() {
  uint8_t bytes[16384];
  iovec iov{bytes, sizeof bytes};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  ssize_t n;
  do {
    n = ::recvmsg(socket_, &msg, MSG_CMSG_CLOEXEC);
  } while (n < 0 && errno == EINTR);
  // Zero is the end of the stream; an incomplete frame still in the buffer is then never returned.
  if (n <= 0) return false;
  for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    // cmsg_len includes the control header, so that is subtracted first: 8 bytes of payload with a
    // 4-byte int are two descriptors.
    std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < count; ++i) {
      int fd;
      std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
      // Each received descriptor is owned here, so one that is replaced before being taken must be
      // closed or it would leak.
      if (pendingFd_ >= 0) ::close(pendingFd_);
      pendingFd_ = fd;
    }
  }
  buffer_.Append(bytes, static_cast<std::size_t>(n));
  return true;
}

}  // namespace wire
