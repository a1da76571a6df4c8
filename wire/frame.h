// The one framing code of the wire. A frame is a proto::FrameHeader and `size`
// bytes of body: the fixed fields of the message's struct, then its tail. A frame
// may carry one file descriptor (SCM_RIGHTS) with its first byte.
//
// Both sides use it: the device parses what arrives on its non-blocking sockets
// with FrameBuffer and queues AppendFrame's bytes, sending them with SendChunk;
// programs, ctl, the tests and the benchmarks write with WriteFrame and read with
// FrameReader on blocking sockets.
#ifndef TAVRO_WIRE_FRAME_H
#define TAVRO_WIRE_FRAME_H

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "protocol.h"

namespace wire {

// A whole frame: its kind and a view of its body.
struct Frame {
  proto::Kind kind;
  const uint8_t* body;
  uint32_t size;

  std::string_view Bytes() const { return {reinterpret_cast<const char*>(body), size}; }
};

// Appends a frame's bytes to `out`: header, fixed fields, tail.
void AppendFrame(std::vector<uint8_t>& out, proto::Kind kind, const void* fixed, std::size_t fixedSize,
                 std::string_view tail);

// Frames cut from a byte stream as it arrives.
class FrameBuffer {
 public:
  enum class Next { Frame, NeedMore, TooLarge };

  void Append(const uint8_t* data, std::size_t n);
  // Takes the next whole frame; its body stays valid until the next Append or
  // Take. TooLarge when the next header announces more than `maxSize` bytes
  // (`announced` says how many); the stream is then beyond repair.
  Next Take(uint32_t maxSize, Frame& frame, uint32_t& announced);
  bool HasBytes() const { return start_ < in_.size(); }

 private:
  std::vector<uint8_t> in_;
  std::size_t start_ = 0;
};

// One sendmsg of `data`, with `passFd` (if >= 0) attached: what it returns.
ssize_t SendChunk(int socket, const void* data, std::size_t size, int passFd);

// Writes a whole frame on a blocking socket, `passFd` (if >= 0) attached; false
// once the peer is gone (no SIGPIPE is raised).
bool WriteFrame(int socket, proto::Kind kind, const void* fixed, std::size_t fixedSize,
                std::string_view tail = {}, int passFd = -1);
template <class M>
bool WriteMessage(int socket, const M& message, std::string_view tail = {}) {
  return WriteFrame(socket, M::kind, &message, proto::kFixedSize<M>, tail);
}

// Reads frames from a blocking socket, keeping the last descriptor that came
// along for whoever takes it.
class FrameReader {
 public:
  FrameReader(int socket, uint32_t maxSize) : socket_(socket), maxSize_(maxSize) {}
  ~FrameReader();
  FrameReader(const FrameReader&) = delete;
  FrameReader& operator=(const FrameReader&) = delete;

  // The next frame, valid until the next Read; false at the end of the stream, on
  // an error, or for a frame over the reader's limit.
  bool Read(Frame& frame);
  // The descriptor received with the bytes read so far, now the caller's; -1 if none.
  int TakeFd();
  // Whether bytes read from the socket wait here to be taken as frames.
  bool HasBytes() const { return buffer_.HasBytes(); }

 private:
  bool Fill();

  int socket_;
  uint32_t maxSize_;
  FrameBuffer buffer_;
  int pendingFd_ = -1;
};

// The fixed part of a message out of a frame's body; false when the body is short.
template <class M>
bool ReadFixed(const Frame& frame, M& message) {
  constexpr uint32_t fixed = proto::kFixedSize<M>;
  if (frame.size < fixed) return false;
  message = M{};
  if constexpr (fixed > 0) std::memcpy(&message, frame.body, fixed);
  return true;
}

}  // namespace wire

#endif
