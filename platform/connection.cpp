// The socket to tavro-device. One thread, blocking reads: the program is either
// working or waiting on the device, never both.
//
// Lookups by text are kept: a FindWindow answer the device marks kept is the
// answer to the same lookup until a LookupChanged for its text arrives. The device
// sends that before it answers whatever made the change, so it comes on this
// socket ahead of anything that follows from the change; and before answering
// from a kept answer the program takes every LookupChanged that has reached it,
// so it never answers from one older than what asking the device would have
// found. Each lookup answered here goes to the device's journal as a LookedUp,
// written together with the next frame.
//
// The reads of the program's own controls are answered the same way, from the
// copies the device keeps current with ControlChanged (control_copies.h), each
// journaled as a SentHere.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "connect.h"
#include "control_copies.h"
#include "control_reads.h"
#include "default_paths.h"
#include "device_link.h"
#include "platform_defs.h"
#include "frame.h"

namespace device_link {
namespace {

int gSocket = -1;
std::unique_ptr<wire::FrameReader> gReader;
// Kept lookups: text → the window found, or 0.
std::unordered_map<std::u16string, uint32_t> gLookups;
// Frames waiting to go ahead of the next frame (the Hello, LookedUp notes); sent
// alone past this size.
std::vector<uint8_t> gNotes;
// The Hello goes with the first request, and its answer comes ahead of that
// request's: a start pays no round trip of its own for saying hello.
bool gHelloUnanswered = false;
constexpr std::size_t kMaxNotes = 16 * 1024;

// Also reached when a frame has an unexpected kind or body. _Exit skips destructors and atexit
// handlers, so nothing else runs on the broken connection.
[[noreturn]] void Lost() {
  std::fprintf(stderr, "lost the connection to tavro-device; the device has stopped\n");
  std::_Exit(1);
}

void WriteBytes(const std::vector<uint8_t>& bytes) {
  for (std::size_t sent = 0; sent < bytes.size();) {
    ssize_t n = wire::SendChunk(gSocket, bytes.data() + sent, bytes.size() - sent, -1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Lost();
    sent += static_cast<std::size_t>(n);
  }
}

// The frame goes out in one write with the notes before it.
void Write(proto::Kind kind, const void* fixed, std::size_t fixedSize, std::string_view tail) {
  if (gNotes.empty()) {
    if (!wire::WriteFrame(gSocket, kind, fixed, fixedSize, tail)) Lost();
    return;
  }
  wire::AppendFrame(gNotes, kind, fixed, fixedSize, tail);
  WriteBytes(gNotes);
  gNotes.clear();
}

std::string_view Bytes(std::u16string_view text) {
  return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)};
}

std::u16string TextAfter(const wire::Frame& f, std::size_t fixed) {
  if (f.size < fixed || (f.size - fixed) % 2 != 0) Lost();
  std::u16string text((f.size - fixed) / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), f.body + fixed, text.size() * 2);
  return text;
}

// A LookupChanged forgets the answer kept for its text, a ControlChanged renews a
// control's copy; false for any other frame.
bool TookChange(const wire::Frame& f) {
  if (f.kind == proto::Kind::LookupChanged) {
    gLookups.erase(TextAfter(f, 0));
    return true;
  }
  if (f.kind != proto::Kind::ControlChanged) return false;
  proto::ControlChanged change;
  if (!wire::ReadFixed(f, change)) Lost();
  control_copies::Take(change, TextAfter(f, sizeof change));
  return true;
}

// A note for the journal, sent ahead of the next frame (alone past a bound).
template <class M>
void Note(const M& m, std::string_view tail = {}) {
  wire::AppendFrame(gNotes, M::kind, &m, sizeof m, tail);
  if (gNotes.size() > kMaxNotes) Flush();
}

// A frame kept past the next read: handling a sent message reads further frames.
struct InFrame {
  proto::Kind kind;
  std::vector<uint8_t> body;

  // Borrows `body`, so the view must not outlive this InFrame.
  wire::Frame View() const { return {kind, body.data(), static_cast<uint32_t>(body.size())}; }
};

// Reads the Hello's answer, sending the Hello first if it still waits to go.
void TakeHelloAnswer() {
  if (!gHelloUnanswered) return;
  gHelloUnanswered = false;
  Flush();
  wire::Frame f;
  if (!gReader->Read(f) || f.kind != proto::Kind::Reply) Lost();
}

InFrame ReadFrame() {
  TakeHelloAnswer();
  wire::Frame f;
  do {
    if (!gReader->Read(f)) Lost();
  } while (TookChange(f));
  return {f.kind, std::vector<uint8_t>(f.body, f.body + f.size)};
}

// Whether a frame has reached the program: bytes read already, or on the socket.
bool Arrived() {
  pollfd socket{gSocket, POLLIN, 0};
  return gReader->HasBytes() || ::poll(&socket, 1, 0) > 0;
}

// Takes every LookupChanged and ControlChanged that has reached the program.
// Nothing else can be on the way: the device sends a program other frames only
// while it waits, and a program that looks up or reads is not waiting (or handles
// a sent message, which holds back whatever else its waits may get).
void TakeChanges() {
  TakeHelloAnswer();
  while (Arrived()) {
    wire::Frame f;
    if (!gReader->Read(f) || !TookChange(f)) Lost();
  }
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
  a.flags = r.flags;
  return a;
}

// Handles a sent message and answers it; returns whether the wait it came in can
// go on, which it can unless a loop may have to end.
bool Serve(const InFrame& f) {
  proto::Deliver d = Fixed<proto::Deliver>(f);
  // Sampled before the handler runs, since the handler may itself end a dialog: 4 before and 5
  // after means the wait must stop.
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
  wire::AppendFrame(gNotes, proto::Kind::Hello, &hello, sizeof hello,
                    std::string_view(reinterpret_cast<const char*>(tail.data()), tail.size() * 2));
  gHelloUnanswered = true;
  // Goes with the first request, ahead of any control the program makes.
  wire::AppendFrame(gNotes, proto::Kind::KeepControls, nullptr, 0, {});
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

uint32_t FindWindow(std::u16string_view text) {
  TakeChanges();
  std::u16string key(text);
  auto kept = gLookups.find(key);
  if (kept != gLookups.end()) {
    Note(proto::LookedUp{kept->second}, Bytes(text));
    return kept->second;
  }
  Answer a = Call(proto::FindWindow{}, text);
  uint32_t found = static_cast<uint32_t>(a.value);
  if (a.flags & proto::kLookupKept) gLookups.emplace(std::move(key), found);
  return found;
}

bool ReadFromCopy(const proto::SendMessage& m, Answer& answer) {
  // Only a read of a control with a copy looks for changes first: any other
  // message goes to the device, which is never older, without a poll for them.
  if (!IsControlRead(m.message) || !control_copies::Has(m.window)) return false;
  TakeChanges();
  if (!control_copies::Read(m.window, m.message, m.wParam, m.textMax, answer.value, answer.text)) return false;
  Note(proto::SentHere{m.window, m.message, m.wParam, m.lParam, answer.value});
  return true;
}

void NoteDlgItem(uint32_t dialog, int32_t id, uint32_t child) { Note(proto::GotDlgItem{dialog, id, child, 0}); }

void Flush() {
  if (gNotes.empty()) return;
  WriteBytes(gNotes);
  gNotes.clear();
}

bool NextMessage(proto::Deliver& posted, std::u16string& text) {
  Write(proto::Kind::GetMessage, nullptr, 0, {});
  for (;;) {
    InFrame f = ReadFrame();
    if (f.kind != proto::Kind::Deliver) Lost();
    proto::Deliver d = Fixed<proto::Deliver>(f);
    // Token 0 marks a posted message, which gets no DeliverReply.
    if (d.token == 0) {
      posted = d;
      std::size_t tail = f.body.size() - sizeof d;
      text.resize(tail / 2);
      if (tail >= 2) std::memcpy(text.data(), f.body.data() + sizeof d, text.size() * 2);
      return true;
    }
    // While the wait goes on, the one GetMessage stays open and is not sent again. On false,
    // `posted` and `text` are untouched.
    if (!Serve(f)) return false;
  }
}

}  // namespace device_link
