// The control interface refuses what it cannot carry out with a message, and the
// device answers the next command as before.
#include <gtest/gtest.h>

#include "device_fixture.h"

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

}  // namespace
