// The control interface refuses what it cannot carry out with a message, and the
// device answers the next command as before.
#include <gtest/gtest.h>

#include "device_fixture.h"
#include "journal_sequence.h"

namespace {

TEST(ControlInterface, CommandsItCannotTakeAreRefusedWithAMessage) {
  TestDevice device;
  struct Case {
    const char* name;
    std::vector<std::string> words;
    const char* message;  // a part of what ctl says on stderr
  } cases[] = {
      {"a wait longer than a year", {"wait", "--timeout", "1e12", "window", "X"}, "from 0 to 31536000"},
      {"a wait of no number", {"wait", "--timeout", "nan", "window", "X"}, "from 0 to"},
      {"a word that is not UTF-8", {"wait", "window", "\xff"}, "not valid UTF-8"},
      {"a command too long to send", {"wait", "window", std::string(70000, 'x')}, "over the device's limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandResult r = device.Ctl(c.words);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    device.Must({"state"});
  }
}

// Messages above 16 bits are the device's own (the end of a box or menu): nobody
// may send or post one. A refused tap is not journaled either.
TEST(ControlInterface, NoMessageAboveSixteenBitsReachesAProgram) {
  TestDevice device;
  device.StartProbe("window Good");
  std::string good = device.Hwnd("Good");
  uint64_t since = device.LastSeq();
  for (const char* how : {"post", "send"}) {
    CommandResult r = device.Ctl({how, good, "0x10001", "1", "0"});
    EXPECT_EQ(r.status, 1) << how;
    EXPECT_NE(r.err.find("no window message"), std::string::npos) << r.err;
  }
  EXPECT_EQ(device.Run("probe", {"send", "Good", "0x10001"}).out, "0\n");
  EXPECT_EQ(device.Ctl({"tap", good, "9"}).status, 1);
  device.WaitIdle();
  // Nothing handed to a window, and no tap: empty tables in those scopes.
  const auto slice = device.Journal(since);
  EXPECT_TRUE(JournalFollows(slice, {}, {.call = "deliver"}));
  EXPECT_TRUE(JournalFollows(slice, {}, {.call = "tap"}));
}

}  // namespace
