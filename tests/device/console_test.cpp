// The device's console: a line on stderr when a program it started begins and
// ends, naming the signal that killed it; none with --quiet. The lines it keeps
// for the web screen: the last ones, numbered, each bounded.
#include <signal.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "console.h"
#include "device_fixture.h"

namespace {

// A host program that is no program of the platform, so no sanitizer of this
// build catches the signal first: it ends as the signal ends it.
void InstallSleep(const TestDevice& device) {
  std::filesystem::create_directories(device.root() + "/bin");
  std::filesystem::create_symlink("/bin/sleep", device.root() + "/bin/sleep.exe");
}

TEST(Console, SaysWhenAProgramStartsAndWhichSignalEndedIt) {
  struct Case {
    const char* name;
    std::vector<std::string> extra;
    bool speaks;
  } cases[] = {
      {"by default", {"--no-autostart"}, true},
      {"with --quiet", {"--no-autostart", "--quiet"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDevice device(c.extra);
    InstallSleep(device);
    int pid = device.Open("\\bin\\sleep.exe", "60");
    ASSERT_EQ(::kill(pid, SIGSEGV), 0);
    EXPECT_EQ(device.WaitExit(pid), 128 + SIGSEGV);
    std::string p = std::to_string(pid);
    std::string expected = "tavro-device: " + p + " \\bin\\sleep.exe started, command line \"60\"\n" +
                           "tavro-device: " + p + " \\bin\\sleep.exe was killed by SIGSEGV (Segmentation fault";
    std::string log = device.Log();
    if (c.speaks) EXPECT_NE(log.find(expected), std::string::npos) << log;
    else EXPECT_EQ(log, "");
  }
}

TEST(Console, KeepsItsLastLinesNumberedAndBoundedQuietOrNot) {
  Console console(true);
  EXPECT_EQ(console.LastSeq(), 0u);
  EXPECT_TRUE(console.Recent().empty());
  std::size_t said = Console::kKeptLines + 10;
  for (std::size_t i = 1; i <= said; ++i) console.Say("line " + std::to_string(i));
  // A long line is cut to the bound, saying it was; one of two-byte letters is
  // cut between two of them.
  console.Say(std::string(2 * Console::kMaxLineBytes, 'x'));
  std::string letters;
  for (std::size_t i = 0; i < Console::kMaxLineBytes; ++i) letters += "\u00e9";
  console.Say("xy" + letters);

  const auto& recent = console.Recent();
  ASSERT_EQ(recent.size(), Console::kKeptLines);
  EXPECT_EQ(console.LastSeq(), said + 2);
  EXPECT_EQ(recent.front().seq, said + 2 - Console::kKeptLines + 1);
  EXPECT_EQ(recent.front().text, "line " + std::to_string(recent.front().seq));
  for (std::size_t i = 1; i < recent.size(); ++i) EXPECT_EQ(recent[i].seq, recent[i - 1].seq + 1);
  EXPECT_EQ(recent[recent.size() - 2].text, std::string(Console::kMaxLineBytes - 3, 'x') + "\u2026");
  EXPECT_EQ(recent.back().text, "xy" + letters.substr(0, 2 * ((Console::kMaxLineBytes - 3 - 2) / 2)) + "\u2026");
}

}  // namespace
