// The device's file system: device paths map into the root and nothing reaches
// outside it; opening a program starts it.
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "shell.h"

namespace {

TEST(DevicePaths, MapIntoTheRootOrAreRefused) {
  struct Case {
    std::u16string path;
    bool ok;
    const char* relative;
  } cases[] = {
      {u"\\windows\\tavro.tavro", true, "windows/tavro.tavro"},
      {u"/windows/tavro.tavro", true, "windows/tavro.tavro"},
      {u"windows\\x", true, "windows/x"},
      {u"\\", true, ""},
      {u"\\a\\..\\b", false, ""},
      {u"\\..", false, ""},
      {u"\\a\\.\\b", false, ""},
      {u"\\a\\\\b", false, ""},
      {u"\\a\\", false, ""},
      {u"\\a/../../etc", false, ""},
      {std::u16string(u"\\a\0b", 4), false, ""},
      // an unpaired surrogate would name the same host file as U+FFFD
      {u"\\a\xD800", false, ""},
      {u"\\\xDC00" u"b", false, ""},
      {u"\\\xDE00\xD83D", false, ""},
      {u"\\\xD83D\xDE00", true, "\xF0\x9F\x98\x80"},
      {u"\\\xFFFD", true, "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    std::string relative;
    EXPECT_EQ(MapDevicePath(c.path, relative), c.ok);
    if (c.ok) {
      EXPECT_EQ(relative, c.relative);
    }
  }
}

TEST(DeviceFiles, CreateFileRefusesPathsOutsideTheRoot) {
  TestDevice device;
  ASSERT_EQ(mkfifo(device.HostPath("\\pipe").c_str(), 0644), 0);
  struct Case {
    const char* path;
    const char* result;
  } cases[] = {
      {"\\made.txt", "ok\n"},
      {"\\..\\escape.txt", "error 123\n"},
      {"\\a\\.\\b", "error 123\n"},
      {"\\no\\such\\folder.txt", "error 3\n"},
      {"\\windows", "error 5\n"},
      {"\\panelhide.app", "error 5\n"},  // a link to this build's program, outside the root
      {"\\pipe", "error 5\n"},           // no regular file: opening it must not wait
  };
  for (const Case& c : cases) EXPECT_EQ(device.Run("probe", {"open", c.path}).out, c.result) << c.path;
  EXPECT_TRUE(std::filesystem::exists(device.HostPath("\\made.txt")));
  EXPECT_FALSE(std::filesystem::exists(device.root() + "/../escape.txt"));
}

TEST(DeviceShell, OpenStartsAProgramAndExplainsWhatItCannotOpen) {
  TestDevice device;
  int pid = device.Open("\\windows\\calc.exe");
  device.WaitWindow("Calc");
  bool listed = false;
  auto state = device.State();
  for (const auto& p : state["processes"])
    if (p["pid"] == pid && p["program"] == "\\windows\\calc.exe") listed = true;
  EXPECT_TRUE(listed) << state.dump();
  struct Case {
    const char* path;
    const char* says;
  } cases[] = {
      {"\\nothing.exe", "no such file"},
      {"\\windows", "is a folder"},
      {"\\windows\\tavro.htm", "no program is associated with .htm"},
      {"\\..\\x", "refused"},
  };
  for (const Case& c : cases) {
    CommandResult r = device.Ctl({"open", c.path});
    EXPECT_EQ(r.status, 1) << c.path;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// Start lists the programs of \windows and the links of the root, in name order
// whatever the case:
// only executable files of those extensions, not a document named like a program,
// a folder, or a program elsewhere.
TEST(DeviceShell, StartListsTheProgramsOfWindowsAndTheLinksOfTheRoot) {
  TestDevice device;
  namespace fs = std::filesystem;
  fs::create_directories(device.HostPath("\\windows\\folder.exe"));
  fs::create_directories(device.HostPath("\\bin"));
  for (const char* path : {"\\windows\\readme.exe", "\\windows\\Zed.EXE", "\\bin\\elsewhere.exe", "\\a.app.txt"})
    std::ofstream(device.HostPath(path)) << "#!/bin/sh\n";
  for (const char* path : {"\\windows\\Zed.EXE", "\\bin\\elsewhere.exe", "\\a.app.txt"})
    fs::permissions(device.HostPath(path), fs::perms::owner_all);
  EXPECT_EQ(device.Must({"programs"}),
            "\\windows\\calc.exe\n\\windows\\tavro-setup.exe\n\\windows\\tavro.exe\n\\windows\\Zed.EXE\n\\panelhide.app\n\\panelshow.app\n");
}

// A started program holds one socket, its own connection: none of the device's,
// which would keep a dropped program's connection open and a dead device's
// socket (or web screen's port) answering.
TEST(DeviceShell, AStartedProgramHoldsOnlyItsOwnConnection) {
  TestDevice device({"--no-autostart", "--web", "0"});
  int first = device.Open("\\windows\\calc.exe");
  device.WaitWindow("Calc");
  int second = device.Open("\\windows\\calc.exe");  // while the first one is connected
  device.WaitIdle();
  for (int pid : {first, second}) {
    int sockets = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
      std::error_code ec;
      if (std::filesystem::read_symlink(fd.path(), ec).string().starts_with("socket:")) ++sockets;
    }
    EXPECT_EQ(sockets, 1) << pid;
  }
}

}  // namespace

namespace {

// A save cut off by a kill leaves its temporary file PATH.PID.new; the device
// removes it when the writer goes. A file made anew under another name stays.
TEST(DeviceShell, ASaveCutOffByAKillLeavesNoTemporaryFile) {
  TestDevice device;
  int pid = device.StartProbe("window Saver newsave \\windows\\tavro.tavro");
  std::string temporary = device.HostPath("\\windows\\tavro.tavro." + std::to_string(pid) + ".new");
  ASSERT_TRUE(std::filesystem::exists(temporary));
  ::kill(pid, SIGKILL);
  device.WaitExit(pid);
  device.WaitIdle();
  EXPECT_FALSE(std::filesystem::exists(temporary));
  EXPECT_TRUE(std::filesystem::exists(device.HostPath("\\windows\\tavro.tavro")));
}

}  // namespace
