// The socket to tavro-device. One thread, blocking reads: the program is either
// working or waiting on the device, never both.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "default_paths.h"
#include "device_link.h"

namespace device_link {
namespace {

int gSocket = -1;
std::vector<uint8_t> gIn;      // bytes read and not yet taken
std::size_t gInStart = 0;
int gPendingFd = -1;           // a descriptor that came with the bytes

[[noreturn]] void Lost() {
  std::fprintf(stderr, "lost the connection to tavro-device; the device has stopped\n");
  std::_Exit(1);
}

void WriteFrame(proto::Kind kind, const void* fixed, std::size_t fixedSize, const void* tail,
                std::size_t tailSize) {
  proto::FrameHeader header{static_cast<uint32_t>(fixedSize + tailSize),
                            static_cast<uint16_t>(kind), 0};
  iovec iov[3] = {{&header, sizeof header},
                  {const_cast<void*>(fixed), fixedSize},
                  {const_cast<void*>(tail), tailSize}};
  msghdr msg{};
  msg.msg_iov = iov;
  msg.msg_iovlen = 3;
  std::size_t left = sizeof header + fixedSize + tailSize;
  while (left > 0) {
    ssize_t n = ::sendmsg(gSocket, &msg, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Lost();
    left -= static_cast<std::size_t>(n);
    // Skip what has gone, for the rare partial write.
    std::size_t done = static_cast<std::size_t>(n);
    while (msg.msg_iovlen > 0 && done >= msg.msg_iov->iov_len) {
      done -= msg.msg_iov->iov_len;
      ++msg.msg_iov;
      --msg.msg_iovlen;
    }
    if (msg.msg_iovlen > 0) {
      msg.msg_iov->iov_base = static_cast<char*>(msg.msg_iov->iov_base) + done;
      msg.msg_iov->iov_len -= done;
    }
  }
}

void FillBuffer() {
  if (gInStart == gIn.size()) {
    gIn.clear();
    gInStart = 0;
  }
  uint8_t buffer[16384];
  iovec iov{buffer, sizeof buffer};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  ssize_t n;
  do {
    n = ::recvmsg(gSocket, &msg, MSG_CMSG_CLOEXEC);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) Lost();
  for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < count; ++i) {
      int fd;
      std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
      if (gPendingFd >= 0) ::close(gPendingFd);
      gPendingFd = fd;
    }
  }
  gIn.insert(gIn.end(), buffer, buffer + n);
}

struct InFrame {
  proto::Kind kind;
  std::vector<uint8_t> body;
};

InFrame ReadFrame() {
  while (gIn.size() - gInStart < sizeof(proto::FrameHeader)) FillBuffer();
  proto::FrameHeader header;
  std::memcpy(&header, gIn.data() + gInStart, sizeof header);
  if (header.size > proto::kMaxDeviceFrame) Lost();
  while (gIn.size() - gInStart < sizeof header + header.size) FillBuffer();
  InFrame f{static_cast<proto::Kind>(header.kind), {}};
  const uint8_t* body = gIn.data() + gInStart + sizeof header;
  f.body.assign(body, body + header.size);
  gInStart += sizeof header + header.size;
  return f;
}

template <class M>
M Fixed(const InFrame& f) {
  M m{};
  if (f.body.size() < sizeof m) Lost();
  std::memcpy(&m, f.body.data(), sizeof m);
  return m;
}

Answer ToAnswer(const InFrame& f) {
  proto::Reply r = Fixed<proto::Reply>(f);
  Answer a;
  a.value = r.value;
  a.error = r.error;
  std::size_t tail = f.body.size() - sizeof r;
  a.text.resize(tail / 2);
  if (tail >= 2) std::memcpy(a.text.data(), f.body.data() + sizeof r, a.text.size() * 2);
  a.fd = gPendingFd;
  gPendingFd = -1;
  return a;
}

// Handles a sent message and answers it; returns whether the wait it came in can
// go on, which it can unless a loop may have to end.
bool Serve(const InFrame& f) {
  proto::Deliver d = Fixed<proto::Deliver>(f);
  uint64_t generation = LoopGeneration();
  int64_t result = HandleSentMessage(d);
  bool keepWaiting = generation == LoopGeneration();
  proto::DeliverReply reply{d.token, keepWaiting ? proto::kKeepWaiting : 0, result};
  WriteFrame(proto::Kind::DeliverReply, &reply, sizeof reply, nullptr, 0);
  return keepWaiting;
}

}  // namespace

bool Connect(std::u16string_view program, std::u16string_view cmdline, std::string& error) {
  std::string path = ProgramSocketPath();
  gSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (gSocket < 0 || ::connect(gSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    error = "no tavro-device is running on " + path +
            "; start one with `tavro-device` (or ./run), or set TAVRO_DEVICE_SOCKET to its socket";
    if (gSocket >= 0) ::close(gSocket);
    gSocket = -1;
    return false;
  }
  std::u16string tail(program);
  tail += u'\0';
  tail += cmdline;
  proto::Hello hello{proto::kVersion};
  WriteFrame(proto::Kind::Hello, &hello, sizeof hello, tail.data(), tail.size() * 2);
  InFrame f = ReadFrame();
  if (f.kind != proto::Kind::Reply) Lost();
  return true;
}

Answer Call(proto::Kind kind, const void* fixed, std::size_t fixedSize, std::u16string_view tail) {
  return CallBytes(kind, fixed, fixedSize,
                   std::string_view(reinterpret_cast<const char*>(tail.data()), tail.size() * 2));
}

Answer CallBytes(proto::Kind kind, const void* fixed, std::size_t fixedSize, std::string_view tail) {
  WriteFrame(kind, fixed, fixedSize, tail.data(), tail.size());
  InFrame f = ReadFrame();
  if (f.kind != proto::Kind::Reply) Lost();
  return ToAnswer(f);
}

Answer CallWaiting(const proto::SendMessage& m, std::u16string_view tail) {
  WriteFrame(proto::Kind::SendMessage, &m, sizeof m, tail.data(), tail.size() * 2);
  for (;;) {
    InFrame f = ReadFrame();
    if (f.kind == proto::Kind::Reply) return ToAnswer(f);
    if (f.kind != proto::Kind::Deliver) Lost();
    Serve(f);
  }
}

bool NextMessage(proto::Deliver& posted) {
  proto::GetMessage get;
  WriteFrame(proto::Kind::GetMessage, &get, 0, nullptr, 0);
  for (;;) {
    InFrame f = ReadFrame();
    if (f.kind != proto::Kind::Deliver) Lost();
    proto::Deliver d = Fixed<proto::Deliver>(f);
    if (d.token == 0) {
      posted = d;
      return true;
    }
    if (!Serve(f)) return false;
  }
}

}  // namespace device_link
