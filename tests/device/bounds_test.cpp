// Every queue and record that outside input can grow has a bound and does what it
// says at it: the journal keeps its newest entries within a byte bound and cuts
// long texts, `ctl journal` prints a journal of any size piece by piece, a control
// client that does not read is dropped without slowing the device, the waits of
// all control clients together are bounded, a program's
// posted queue refuses the 10,001st message, and a device out of descriptors
// waits for one instead of spinning.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "connect.h"
#include "control.h"
#include "device_fixture.h"
#include "proc_stats.h"
#include "frame.h"
#include "journal.h"
#include "parts.h"
#include "platform_defs.h"
#include "protocol.h"
#include "raw_program.h"

namespace {

// Polls a condition that no command can wait for, up to five seconds.
template <class F>
bool WaitUntil(F&& condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    ::usleep(1000);
  }
  return true;
}

JournalEntry Entry(std::string text) {
  JournalEntry e;
  e.call = "test";
  e.args = {{"text", JournalValue::Text(std::move(text))}};
  return e;
}

TEST(Journal, KeepsTheNewestEntriesWithinItsBytesAndCutsLongTexts) {
  Journal j(1000, 40 * 1024);
  for (int i = 0; i < 100; ++i) j.Add(Entry(std::string(10000, 'x')));
  EXPECT_LE(j.Bytes(), 40u * 1024);
  std::vector<uint64_t> kept;
  std::string text;
  j.ForEachSince(0, [&](const JournalEntry& e) {
    kept.push_back(e.seq);
    text = e.args[0].second.text;
  });
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.back(), 100u);  // the newest stay, numbered on
  EXPECT_EQ(text, std::string(Journal::kMaxText, 'x') + "\u2026[10000 bytes]");
  // A cut never splits a character: a text of 3-byte characters is cut before one.
  std::string wide;
  for (int i = 0; i < 2000; ++i) wide += "\u20ac";
  j.Add(Entry(wide));
  j.ForEachSince(j.LastSeq() - 1, [&](const JournalEntry& e) { text = e.args[0].second.text; });
  EXPECT_EQ(text.substr(0, text.find("\u2026[")).size() % 3, 0u);
  // A number at the end of the range prints nothing, not everything.
  int seen = 0;
  j.ForEachSince(UINT64_MAX, [&](const JournalEntry&) { ++seen; });
  EXPECT_EQ(seen, 0);
}

// A text cut keeps the memory of what is kept only, and one kept whole gives
// back what its making left spare (a UTF-8 text made from CJK grows as it goes).
TEST(Journal, KeepsTheMemoryOfWhatItKeepsOnly) {
  Journal j;
  std::u16string cjk(32000, u'\u4e2d');
  j.Add(Entry(JournalValue::Text(cjk).text));
  j.Add(Entry(JournalValue::Text(std::u16string(1300, u'\u4e2d')).text));
  std::vector<std::size_t> capacities;
  j.ForEachSince(0, [&](const JournalEntry& e) { capacities.push_back(e.args[0].second.text.capacity()); });
  ASSERT_EQ(capacities.size(), 2u);
  EXPECT_LT(capacities[0], Journal::kMaxText + 64);
  EXPECT_LT(capacities[1], 3 * 1300 + 64);
}

// Calls of 32,000 CJK characters each, more than the journal keeps (each keeps
// 4 KiB of its text, so 20,000 of them are past its 64 MiB): the device's memory
// stays within that bound and a margin. When a cut text kept its whole memory,
// this was more than a gigabyte.
TEST(Bounds, TheJournalsBoundHoldsTheDevicesMemory) {
  TestDevice device;
  [[maybe_unused]] std::size_t before = ResidentBytes(device.pid());
  {
    RawProgram raw(device.socket());
    std::u16string text(32000, u'\u4e2d');
    constexpr int kCalls = 20000, kAhead = 64;
    for (int i = 0; i < kCalls + kAhead; ++i) {
      if (i < kCalls) raw.Write(proto::FindWindow{}, text);
      if (i >= kAhead) raw.Reply();
    }
  }
  device.WaitIdle();
#if !defined(__SANITIZE_ADDRESS__)
  std::size_t now = ResidentBytes(device.pid());
  EXPECT_LT(now - before, std::size_t{64 + 16} * 1024 * 1024) << "before " << before << ", now " << now;
#endif
}

TEST(Bounds, AJournalOfManyLongTextsPrintsWhole) {
  TestDevice device;
  {
    RawProgram raw(device.socket());
    std::u16string text(32000, u'a');
    for (int i = 0; i < 1000; ++i) raw.Write(proto::FindWindow{}, text);
    for (int i = 0; i < 1000; ++i) raw.Reply();
  }
  CommandResult r = device.Ctl({"journal"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_GT(std::count(r.out.begin(), r.out.end(), '\n'), 1000);
  EXPECT_NE(r.out.find("\u2026[32000 bytes]"), std::string::npos);
}

// A long output stops being made where its asker's answer is cut (as a page's
// is, at 8 MiB): the rest of the journal is never turned into text.
TEST(Bounds, AJournalForAnAnswerThatIsCutIsMadeNoFurther) {
  struct CutAnswer : ControlReplies {
    void Output(std::string_view text) override { made += text.size(); }
    void Done(int s, std::string_view) override { status = s; }
    bool Gone() const override { return false; }
    bool Full() const override { return made > 0; }  // cut after the first piece
    std::size_t made = 0;
    int status = -1;
  };
  DeviceOptions options;
  options.rootPath = "/nonexistent/root";  // the journal alone is used
  Parts parts(options);
  for (int i = 0; i < 4000; ++i) parts.journal().Add(Entry(std::string(4000, 'j')));
  boost::asio::io_context io;
  ControlInterface control(parts, io);
  auto answer = std::make_shared<CutAnswer>();
  control.Run(answer, {"journal"});
  EXPECT_EQ(answer->status, 0);
  EXPECT_GT(answer->made, 0u);
  EXPECT_LT(answer->made, 1u << 20) << "of a journal of " << parts.journal().Bytes() << " bytes";
}

TEST(Bounds, AControlClientThatDoesNotReadIsDroppedAndTheDeviceGoesOn) {
  TestDevice device;
  {
    RawProgram raw(device.socket());
    std::u16string text(4000, u'b');
    for (int i = 0; i < 2000; ++i) raw.Write(proto::FindWindow{}, text);
    for (int i = 0; i < 2000; ++i) raw.Reply();
  }
  int fd = ConnectToSocket(device.socket());
  ASSERT_GE(fd, 0);
  std::string words = "[\"journal\"]";
  for (int i = 0; i < 100; ++i) wire::WriteMessage(fd, proto::ControlRequest{proto::kVersion}, words);
  EXPECT_EQ(device.Ctl({"state"}).status, 0);
  std::string log;
  for (int i = 0; i < 200 && (log = device.Log()).find("dropped a control client") == std::string::npos; ++i)
    device.Ctl({"wait", "idle"});
  EXPECT_NE(log.find("dropped a control client"), std::string::npos) << log;
  ::close(fd);
}

// Waits from hundreds of control clients, each with as many as one may have:
// what lies past the device's bound in all is refused with a message, and a tap
// and any client's plain command still go through.
TEST(Bounds, WaitsOfManyControlClientsAreBoundedInAllAndATapStillGoesThrough) {
  TestDevice device(std::vector<std::string>{});  // with the tray tool, whose icon is tapped
  device.WaitIdle();
  nlohmann::json icon = device.State()["icons"][0];
  constexpr int kClients = 300, kWaitsEach = ControlInterface::kMaxCommandsAtOnce - 1;
  std::vector<int> clients;
  for (int i = 0; i < kClients; ++i) {
    int fd = ConnectToSocket(device.socket());
    ASSERT_GE(fd, 0);
    // Each waits for a text of its own, so that no two conditions are the same.
    std::string words = "[\"wait\", \"--timeout\", \"60\", \"window\", \"never " + std::to_string(i) + "\"]";
    for (int w = 0; w < kWaitsEach; ++w) ASSERT_TRUE(wire::WriteMessage(fd, proto::ControlRequest{proto::kVersion}, words));
    clients.push_back(fd);
  }
  const std::string refusal = "waits pending from its control clients, the most it keeps";
  std::vector<std::string> answers(clients.size());
  auto refused = [&] {
    std::size_t n = 0;
    for (std::size_t i = 0; i < clients.size(); ++i) {
      char buffer[65536];
      for (ssize_t got; (got = ::recv(clients[i], buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
        answers[i].append(buffer, static_cast<std::size_t>(got));
      for (std::size_t at = 0; (at = answers[i].find(refusal, at)) != std::string::npos; ++at) ++n;
    }
    return n;
  };
  constexpr std::size_t kRefused = kClients * kWaitsEach - ControlInterface::kMaxWaitsInAll;
  EXPECT_TRUE(WaitUntil([&] { return refused() == kRefused; })) << refused() << " refused";
  // One more wait is refused at once with the message; a tap is not.
  CommandResult more = device.Ctl({"wait", "window", "never"});
  EXPECT_EQ(more.status, 1);
  EXPECT_NE(more.err.find(refusal), std::string::npos) << more.err;
  auto start = std::chrono::steady_clock::now();
  device.Must({"tap", std::to_string(icon["hwnd"].get<uint32_t>()), std::to_string(icon["uid"].get<uint32_t>())});
  EXPECT_TRUE(WaitUntil([&] { return !device.State()["menu"].is_null(); }));
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(1));
  device.Must({"menu", "dismiss"});
  for (int fd : clients) ::close(fd);
  EXPECT_EQ(device.Must({"wait", "idle"}), "");
}

TEST(Bounds, APostedQueueTakesTenThousandMessagesAndRefusesTheNext) {
  TestDevice device;
  int pid = device.StartProbe("window Full");
  uint32_t full = TestDevice::WindowByText(device.State(), "Full")["hwnd"];
  ::kill(pid, SIGSTOP);  // it takes nothing more from its queue
  RawProgram raw(device.socket());
  // One is handed over at once (the probe waited), ten thousand wait, one is refused.
  constexpr int kPosts = 10002;
  for (int i = 0; i < kPosts; ++i) raw.Write(proto::PostMessage{full, WM_USER + 0x100, i, 0});
  int refused = 0, quota = 0;
  for (int i = 0; i < kPosts; ++i) {
    proto::Reply r = raw.Reply();
    if (r.value == 0) ++refused;
    if (r.error == ERROR_NOT_ENOUGH_QUOTA) ++quota;
  }
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(quota, 1);
  CommandResult r = device.Ctl({"post", std::to_string(full), "0x500", "0", "0"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the most its queue holds"), std::string::npos) << r.err;
  ::kill(pid, SIGCONT);
  device.Must({"close", std::to_string(full)});
  EXPECT_EQ(device.WaitExit(pid), 0);
}

// A dialog centred by the device whatever size it gives: a size of -2^31 is
// placed as none (in 32 bits its centring overflowed), and one larger than the
// screen starts at its edge.
TEST(Bounds, ACentredDialogOfAnySizeIsPlaced) {
  TestDevice device;
  RawProgram raw(device.socket());
  struct Case {
    int32_t width, height;
    int x, y, shownWidth, shownHeight;  // on a 240x320 screen above a taskbar of 26
  };
  const Case cases[] = {
      {INT32_MIN, 100, 120, 97, 0, 100},
      {100, INT32_MIN, 70, 147, 100, 0},
      {INT32_MAX, INT32_MAX, 0, 0, INT32_MAX, INT32_MAX},
      {100, 100, 70, 97, 100, 100},
  };
  for (const Case& c : cases) {
    raw.Write(proto::CreateWindow{0, static_cast<uint32_t>(proto::WindowKind::Dialog), DS_CENTER, 0, 0, 5, 5,
                                  c.width, c.height, 0},
              u"Centred");
    proto::Reply r = raw.Reply();
    ASSERT_NE(r.value, 0);
    nlohmann::json window = TestDevice::WindowByText(device.State(), "Centred");
    EXPECT_EQ(window["rect"], nlohmann::json::array({c.x, c.y, c.shownWidth, c.shownHeight}))
        << c.width << "x" << c.height;
    raw.Write(proto::DestroyWindow{static_cast<uint32_t>(r.value)});
    raw.Reply();
  }
}

// A program the device did not start is named by the host program it runs, not by
// the name it gives itself; one the device started, by its device path.
TEST(Bounds, ProgramsAreNamedByWhatRunsNotByWhatTheySay) {
  TestDevice device;
  int started = device.StartProbe("window Started");
  RawProgram raw(device.socket(), u"\\windows\\tavro.exe");
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::map<int, std::string> named;
  nlohmann::json state = device.State();
  for (const nlohmann::json& p : state["processes"]) named[p["pid"].get<int>()] = p["program"].get<std::string>();
  EXPECT_EQ(named[started], "\\bin\\probe.exe");
  EXPECT_EQ(named[::getpid()], "host:" + self) << state["processes"].dump();
  std::string connected;
  for (const nlohmann::json& e : device.Journal())
    if (e["call"] == "connect" && e["pid"] == ::getpid()) connected = e["args"]["program"];
  EXPECT_EQ(connected, "host:" + self);
}

TEST(Bounds, OutOfDescriptorsTheDeviceWaitsWithOneLineAndTakesConnectionsAgain) {
  TestDevice device;
  rlimit few{40, 40};
  ASSERT_EQ(::prlimit(device.pid(), RLIMIT_NOFILE, &few, nullptr), 0);
  std::vector<int> held;
  for (int i = 0; i < 60; ++i) {
    int fd = ConnectToSocket(device.socket());
    if (fd >= 0) held.push_back(fd);
  }
  // The device has taken what it could; the rest wait in the backlog.
  EXPECT_TRUE(WaitUntil([&] { return device.Log().find("out of file descriptors") != std::string::npos; }));
  for (int fd : held) ::close(fd);
  EXPECT_EQ(device.Must({"wait", "idle"}), "");
  std::string log = device.Log();
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = log.find("out of file descriptors", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 1u) << log;
  EXPECT_EQ(device.Ctl({"state"}).status, 0);
}

}  // namespace

namespace {

// Only the device's own user (or root) may drive it, even through a socket that
// others could reach: another user's connection is closed with a line in the log.
// Needs root, to connect as another user.
TEST(Bounds, AnotherUsersConnectionIsRefused) {
  if (::getuid() != 0) GTEST_SKIP() << "connecting as another user needs root";
  TestDevice device;
  ASSERT_EQ(::chmod(device.socket().c_str(), 0666), 0);
  ASSERT_EQ(::chmod(std::filesystem::path(device.socket()).parent_path().c_str(), 0755), 0);
  pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    int fd = ConnectToSocket(device.socket());
    if (fd < 0) ::_exit(3);
    char c;
    ::_exit(::recv(fd, &c, 1, 0) == 0 ? 0 : 4);  // the device closes at once
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(WaitUntil([&] { return device.Log().find("refused a connection from user 65534") != std::string::npos; }))
      << device.Log();
  device.Must({"state"});
}

}  // namespace
