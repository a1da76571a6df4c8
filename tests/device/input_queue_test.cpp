// A person's input waits in a queue of its own: a program takes sent messages,
// then posted ones, then input, but other programs' posts pass a waiting input
// message only sixteen times; the input queue holds a thousand messages and
// refuses the next with a clear message, while posts still go.
#include <signal.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "journal_sequence.h"
#include "platform_defs.h"

namespace {

class InputQueue : public ::testing::Test {
 protected:
  InputQueue() {
    device.InstallProbe();
    pid = device.StartProbe("window Stopped");
    hwnd = device.Hwnd("Stopped");
    device.WaitIdle();
    ::kill(pid, SIGSTOP);  // it takes what the device hands it now, and nothing more
  }
  ~InputQueue() override {
    ::kill(pid, SIGCONT);
    device.Ctl({"close", hwnd});  // Enter may have ended its dialog already
    device.WaitExit(pid);
  }
  void PostNumbered(int first, int last) const {
    for (int i = first; i <= last; ++i) device.Must({"post", hwnd, "0x500", std::to_string(i), "0"});
  }

  TestDevice device;
  int pid = 0;
  std::string hwnd;
};

TEST_F(InputQueue, OtherProgramsPostsPassAWaitingKeySixteenTimes) {
  uint64_t since = device.LastSeq();
  PostNumbered(0, 0);  // handed over at once: the probe waited
  device.Must({"key", hwnd, "enter"});
  PostNumbered(1, 20);
  ::kill(pid, SIGCONT);
  device.WaitIdle();
  std::vector<ExpectedEntry> order;
  for (int i = 0; i <= 16; ++i) order.push_back({"deliver", {.msg = 0x500, .flags = kPosted, .wParam = i}});
  order.push_back({"deliver", {.msg = WM_KEYDOWN, .flags = kPosted, .wParam = VK_RETURN}});
  for (int i = 17; i <= 20; ++i) order.push_back({"deliver", {.msg = 0x500, .flags = kPosted, .wParam = i}});
  EXPECT_TRUE(JournalFollows(device.Journal(since), order));
}

TEST_F(InputQueue, HoldsAThousandAndRefusesTheNextWhilePostsStillGo) {
  device.Must({"key", hwnd, "enter"});  // handed over at once
  for (int i = 0; i < 1000; ++i) device.Must({"key", hwnd, "enter"});
  for (const std::vector<std::string>& input : std::vector<std::vector<std::string>>{
           {"key", hwnd, "enter"}, {"tap", hwnd, "1"}}) {
    CommandResult r = device.Ctl(input);
    EXPECT_EQ(r.status, 1) << input[0];
    EXPECT_NE(r.err.find("1000 input messages waiting"), std::string::npos) << r.err;
  }
  EXPECT_EQ(device.Ctl({"post", hwnd, "0x500", "0", "0"}).status, 0);
}

}  // namespace
