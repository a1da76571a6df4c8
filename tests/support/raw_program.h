// A program spoken by hand, for tests of what the device does with frames no
// platform library would send in that order or shape: it says Hello, then writes
// requests and reads frames as the test asks, so requests can be pipelined and
// the frames before a reply seen.
#ifndef TAVRO_TESTS_RAW_PROGRAM_H
#define TAVRO_TESTS_RAW_PROGRAM_H

#include <poll.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "connect.h"
#include "frame.h"
#include "protocol.h"

class RawProgram {
 public:
  explicit RawProgram(const std::string& socket, std::u16string name = u"raw")
      : fd_(ConnectToSocket(socket)), reader_(fd_, proto::kMaxDeviceFrame) {
    std::u16string tail = std::move(name);
    tail += u'\0';
    Write(proto::Hello{proto::kVersion}, tail);
    Reply();
  }
  ~RawProgram() { ::close(fd_); }
  RawProgram(const RawProgram&) = delete;
  RawProgram& operator=(const RawProgram&) = delete;

  static std::string_view Bytes(std::u16string_view text) {
    return {reinterpret_cast<const char*>(text.data()), text.size() * 2};
  }
  template <class M>
  void Write(const M& m, std::u16string_view tail = {}) {
    ASSERT_TRUE(wire::WriteMessage(fd_, m, Bytes(tail)));
  }
  void WriteFrame(proto::Kind kind, const void* fixed, std::size_t size, std::string_view tail) {
    ASSERT_TRUE(wire::WriteFrame(fd_, kind, fixed, size, tail));
  }
  // The next frame the device sent; false when it hung up.
  bool Read(wire::Frame& frame) { return reader_.Read(frame); }
  // Whether a frame has come, waiting up to `ms` milliseconds for one.
  bool HasFrame(int ms = 0) {
    pollfd socket{fd_, POLLIN, 0};
    return reader_.HasBytes() || ::poll(&socket, 1, ms) > 0;
  }
  // The next frame, which must be a reply.
  proto::Reply Reply() {
    wire::Frame f{};
    proto::Reply r{};
    EXPECT_TRUE(reader_.Read(f) && f.kind == proto::Kind::Reply && wire::ReadFixed(f, r));
    return r;
  }

 private:
  int fd_;
  wire::FrameReader reader_;
};

#endif
