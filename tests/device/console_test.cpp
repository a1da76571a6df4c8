// The device's console: a line on stderr when a program it started begins and
// ends, naming the signal that killed it; none with --quiet.
#include <signal.h>

#include <filesystem>

#include <gtest/gtest.h>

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

}  // namespace
