// A client that breaks the protocol is dropped, with one line in the device's
// log, and the other programs go on working.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "connect.h"
#include "device_fixture.h"
#include "frame.h"
#include "probe_messages.h"
#include "protocol.h"

namespace {

// A frame's bytes; `size` other than the body's makes a header that lies.
std::string Frame(uint16_t kind, const std::string& body, uint32_t size = UINT32_MAX) {
  std::vector<uint8_t> bytes;
  wire::AppendFrame(bytes, static_cast<proto::Kind>(kind), nullptr, 0, body);
  if (size != UINT32_MAX) std::memcpy(bytes.data(), &size, sizeof size);
  return std::string(bytes.begin(), bytes.end());
}

std::string Hello() {
  proto::Hello hello{proto::kVersion};
  std::u16string tail = u"garbage";
  tail += u'\0';
  return Frame(static_cast<uint16_t>(proto::Kind::Hello),
               std::string(reinterpret_cast<const char*>(&hello), sizeof hello) +
                   std::string(reinterpret_cast<const char*>(tail.data()), tail.size() * 2));
}

// A raw connection to the device, speaking the protocol by hand; -1 if none.
int ConnectRaw(const std::string& socketPath) { return ConnectToSocket(socketPath); }

// Connects, sends `bytes`, and waits until the device closes the connection.
bool DeviceHangsUpAfter(const std::string& socketPath, const std::string& bytes) {
  int fd = ConnectRaw(socketPath);
  if (fd < 0) return false;
  ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  char buffer[256];
  ssize_t n;
  while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
  }
  ::close(fd);
  return n == 0 || errno == ECONNRESET;
}

TEST(ProtocolAbuse, AMisbehavingClientIsDroppedAndTheOthersGoOn) {
  TestDevice device;
  device.StartProbe("window Good");
  std::string good = device.Hwnd("Good");

  proto::DeliverReply stray{77, 0, 1};
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"no Hello first", Frame(static_cast<uint16_t>(proto::Kind::FindWindow), "")},
      {"unknown kind", Hello() + Frame(999, "")},
      {"oversized frame", Hello() + Frame(static_cast<uint16_t>(proto::Kind::FindWindow), "", 1u << 30)},
      {"fixed part cut short", Hello() + Frame(static_cast<uint16_t>(proto::Kind::ShowWindow), "ab")},
      {"odd-sized text", Hello() + Frame(static_cast<uint16_t>(proto::Kind::FindWindow), "abc")},
      {"reply to nothing", Hello() + Frame(static_cast<uint16_t>(proto::Kind::DeliverReply),
                                           std::string(reinterpret_cast<const char*>(&stray), sizeof stray))},
      {"request while waiting", Hello() + Frame(static_cast<uint16_t>(proto::Kind::GetMessage), "") +
                                    Frame(static_cast<uint16_t>(proto::Kind::FindWindow), "")},
  };
  for (const Case& c : cases) {
    std::string log = device.Log();
    std::size_t linesBefore = std::count(log.begin(), log.end(), '\n');
    EXPECT_TRUE(DeviceHangsUpAfter(device.socket(), c.bytes)) << c.what;
    device.WaitIdle();
    log = device.Log();
    EXPECT_EQ(static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n')), linesBefore + 1)
        << c.what << "\n" << log;
    EXPECT_NE(log.find("dropped"), std::string::npos) << c.what;
    EXPECT_EQ(device.Must({"send", good, Hex(kProbeAdd), "1", "2"}), "3\n") << c.what;
  }
}

// A program that stops reading while its SendMessageW is answered is gone when the
// answer is written: the device lets it go without a word, and goes on.
TEST(ProtocolAbuse, AProgramThatStopsReadingBeforeItsAnswerIsLetGo) {
  TestDevice device;
  device.StartProbe("window Good");
  uint32_t good = TestDevice::WindowByText(device.State(), "Good")["hwnd"];
  std::string logBefore = device.Log();
  for (int round = 0; round < 20; ++round) {
    int fd = ConnectRaw(device.socket());
    ASSERT_GE(fd, 0);
    std::string hello = Hello();
    ::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL);
    char reply[64];
    ASSERT_GT(::recv(fd, reply, sizeof reply, 0), 0);
    ::shutdown(fd, SHUT_RD);
    proto::SendMessage send{good, kProbeAdd, 1, 2, 0, 0};
    std::string frame = Frame(static_cast<uint16_t>(proto::Kind::SendMessage),
                              std::string(reinterpret_cast<const char*>(&send), sizeof send));
    ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    device.WaitIdle();
    ::close(fd);
  }
  device.WaitIdle();
  EXPECT_EQ(device.Must({"send", std::to_string(good), Hex(kProbeAdd), "1", "2"}), "3\n");
  EXPECT_EQ(device.Log(), logBefore);
}

// A control client of another build is answered once, with why, and let go; the
// device goes on answering the ctl of its own.
TEST(ProtocolAbuse, AControlClientOfAnotherVersionIsToldSoAndDropped) {
  TestDevice device;
  int fd = ConnectRaw(device.socket());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(wire::WriteMessage(fd, proto::ControlRequest{proto::kVersion + 998}, "[\"state\"]"));
  wire::FrameReader reader(fd, proto::kMaxDeviceFrame);
  wire::Frame frame{};
  std::vector<proto::Kind> kinds;
  std::string error;
  int status = -1;
  while (reader.Read(frame)) {
    kinds.push_back(frame.kind);
    proto::ControlDone done;
    if (frame.kind == proto::Kind::ControlDone && wire::ReadFixed(frame, done)) {
      status = done.status;
      error = std::string(frame.Bytes().substr(sizeof done));
    }
  }
  ::close(fd);
  // One answer, no output, then the end of the connection.
  EXPECT_EQ(kinds, std::vector<proto::Kind>{proto::Kind::ControlDone});
  EXPECT_EQ(status, 1);
  EXPECT_NE(error.find("version " + std::to_string(proto::kVersion)), std::string::npos) << error;
  EXPECT_NE(error.find(std::to_string(proto::kVersion + 998)), std::string::npos) << error;
  device.WaitIdle();
  EXPECT_NE(device.Log().find("speaks control protocol version " + std::to_string(proto::kVersion + 998)),
            std::string::npos)
      << device.Log();
  EXPECT_TRUE(device.State().contains("windows"));
}

}  // namespace
