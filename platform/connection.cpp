// The socket to tavro-device. One thread, blocking reads: the program is either
// working or waiting on the device, never both.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "connect.h"
#include "default_paths.h"
#include "device_link.h"
#include "platform_defs.h"
#include "frame.h"

namespace device_link {
namespace {

int gSocket = -1;
std::unique_ptr<wire::FrameReader> gReader;

[[noreturn]] void Lost() {
  std::fprintf(stderr, "lost the connection to tavro-device; the device has stopped\n");
  std::_Exit(1);
}

void Write(proto::Kind kind, const void* fixed, std::size_t fixedSize, std::string_view tail) {
  if (!wire::WriteFrame(gSocket, kind, fixed, fixedSize, tail)) Lost();
}

// A frame kept past the next read: handling a sent message reads further frames.
struct InFrame {
  proto::Kind kind;
  std::vector<uint8_t> body;

  wire::Frame View() const { return {kind, body.data(), static_cast<uint32_t>(body.size())}; }
};

InFrame ReadFrame() {
  wire::Frame f;
  if (!gReader->Read(f)) Lost();
  return {f.kind, std::vector<uint8_t>(f.body, f.body + f.size)};
}

template <class M>
M Fixed(const InFrame& f) {
  M m;
  if (!wire::ReadFixed(f.View(), m)) Lost();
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
  a.fd = gReader->TakeFd();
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
  Write(proto::Kind::DeliverReply, &reply, sizeof reply, {});
  return keepWaiting;
}

}  // namespace

bool Connect(std::u16string_view program, std::u16string_view cmdline, std::string& error) {
  std::string path = ProgramSocketPath();
  gSocket = ConnectToSocket(path);
  if (gSocket < 0) {
    error = "no tavro-device is running on " + path +
            "; start one with `tavro-device` (or ./run), or set TAVRO_DEVICE_SOCKET to its socket";
    return false;
  }
  gReader = std::make_unique<wire::FrameReader>(gSocket, proto::kMaxDeviceFrame);
  std::u16string tail(program);
  tail += u'\0';
  tail += cmdline;
  proto::Hello hello{proto::kVersion};
  Write(proto::Kind::Hello, &hello, sizeof hello,
        std::string_view(reinterpret_cast<const char*>(tail.data()), tail.size() * 2));
  InFrame f = ReadFrame();
  if (f.kind != proto::Kind::Reply) Lost();
  return true;
}

Answer Call(proto::Kind kind, const void* fixed, std::size_t fixedSize, std::u16string_view tail) {
  return CallBytes(kind, fixed, fixedSize,
                   std::string_view(reinterpret_cast<const char*>(tail.data()), tail.size() * 2));
}

Answer CallBytes(proto::Kind kind, const void* fixed, std::size_t fixedSize, std::string_view tail) {
  // A frame the device would not take is never sent: the call fails, the program goes on.
  if (fixedSize + tail.size() > proto::kMaxProgramFrame) return Answer{0, ERROR_NOT_ENOUGH_MEMORY, {}, -1};
  Write(kind, fixed, fixedSize, tail);
  InFrame f = ReadFrame();
  if (f.kind != proto::Kind::Reply) Lost();
  return ToAnswer(f);
}

Answer CallWaiting(proto::Kind kind, const void* fixed, std::size_t fixedSize, std::u16string_view tail) {
  if (fixedSize + tail.size() * 2 > proto::kMaxProgramFrame) return Answer{0, ERROR_NOT_ENOUGH_MEMORY, {}, -1};
  Write(kind, fixed, fixedSize, std::string_view(reinterpret_cast<const char*>(tail.data()), tail.size() * 2));
  for (;;) {
    InFrame f = ReadFrame();
    if (f.kind == proto::Kind::Reply) return ToAnswer(f);
    if (f.kind != proto::Kind::Deliver) Lost();
    Serve(f);
  }
}

bool NextMessage(proto::Deliver& posted, std::u16string& text) {
  Write(proto::Kind::GetMessage, nullptr, 0, {});
  for (;;) {
    InFrame f = ReadFrame();
    if (f.kind != proto::Kind::Deliver) Lost();
    proto::Deliver d = Fixed<proto::Deliver>(f);
    if (d.token == 0) {
      posted = d;
      std::size_t tail = f.body.size() - sizeof d;
      text.resize(tail / 2);
      if (tail >= 2) std::memcpy(text.data(), f.body.data() + sizeof d, text.size() * 2);
      return true;
    }
    if (!Serve(f)) return false;
  }
}

}  // namespace device_link
