// The device's file system: device paths map into the root and nothing reaches
// outside it, found whatever their case; opening a program starts it.
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "name_case.h"
#include "platform_defs.h"
#include "shell.h"
#include "utf16.h"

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

namespace {

namespace fs = std::filesystem;

std::string Error(uint32_t code) { return "error " + std::to_string(code) + "\n"; }

// The names of a host folder that are `name` whatever their case.
std::vector<std::string> NamesLike(const std::string& folder, const std::string& name) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (SameName(ToUtf16(entry.path().filename().string()), ToUtf16(name)))
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each file call finds a name whatever its case, and what it makes keeps the case
// it was given, in the folder that is there by another case: the folder never
// holds two spellings of one name.
TEST(DeviceFiles, EveryFileCallFindsANameWhateverItsCase) {
  TestDevice device;
  std::string windows = device.HostPath("\\windows");
  std::ofstream(windows + "/Notes.txt") << "notes";
  struct Case {
    std::vector<std::string> call;
    std::string result;
    const char* name;  // a name in \windows...
    std::vector<std::string> spelled;  // ...and how it is spelled there afterwards
  } cases[] = {
      {{"open", "\\WINDOWS\\NOTES.TXT"}, "ok\n", "notes.txt", {"Notes.txt"}},
      {{"create", "\\Windows\\notes.TXT"}, Error(ERROR_FILE_EXISTS), "notes.txt", {"Notes.txt"}},
      {{"create", "\\Windows\\New.TXT"}, "ok\n", "new.txt", {"New.TXT"}},
      {{"open", "\\windows\\new.txt"}, "ok\n", "new.txt", {"New.TXT"}},
      {{"move", "\\WINDOWS\\new.txt", "\\windows\\Moved.Txt"}, "ok\n", "moved.txt", {"Moved.Txt"}},
      {{"move", "\\windows\\NOTES.txt", "\\Windows\\MOVED.TXT"}, Error(ERROR_ALREADY_EXISTS), "moved.txt",
       {"Moved.Txt"}},
      // a move onto the file's own name in another case: its case changes
      {{"move", "\\windows\\moved.txt", "\\windows\\MOVED.TXT"}, "ok\n", "moved.txt", {"MOVED.TXT"}},
      {{"delete", "\\WINDOWS\\Moved.txt"}, "ok\n", "moved.txt", {}},
      {{"delete", "\\WINDOWS\\Moved.txt"}, Error(ERROR_FILE_NOT_FOUND), "moved.txt", {}},
      {{"open", "\\WINDOWS\\NoSuch\\x.txt"}, Error(ERROR_PATH_NOT_FOUND), "nosuch", {}},
      {{"run", "\\WINDOWS\\CALC.EXE"}, "ok\n", "calc.exe", {"calc.exe"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call[0] + " " + c.call[1]);
    EXPECT_EQ(device.Run("probe", c.call).out, c.result);
    EXPECT_EQ(NamesLike(windows, c.name), c.spelled);
  }
  device.WaitWindow("Calc");
  EXPECT_EQ(NamesLike(device.root(), "windows"), std::vector<std::string>{"windows"});
}

// Starting by any case: a program by ctl, the help viewer with its page.
TEST(DeviceShell, StartsProgramsAndShowsPagesWhateverTheirCase) {
  TestDevice device;
  device.Open("\\Windows\\Calc.EXE");
  device.WaitWindow("Calc");
  EXPECT_NE(device.Open("\\WINDOWS\\PEGHELP.EXE", "\\Windows\\Tavro.HTM"), 0);
  nlohmann::json viewer, state = device.State();
  for (const auto& w : state["windows"])
    if (w["kind"] == "viewer") viewer = w;
  ASSERT_FALSE(viewer.is_null()) << state.dump();
  EXPECT_EQ(viewer["path"], "\\Windows\\Tavro.HTM");
  EXPECT_EQ(viewer["page"][0]["text"].get<std::string>().find("cannot be shown"), std::string::npos) << viewer.dump();
}

// Two host names that differ only by case (made on the host): each is reached by
// its own spelling, any other is refused (ERROR_ACCESS_DENIED) and makes, moves or
// removes nothing, and the picker lists both and picks either.
TEST(DeviceFiles, NamesThatDifferOnlyByCaseAreReachedExactlyOrRefused) {
  TestDevice device;
  std::ofstream(device.HostPath("\\Both.txt")) << "upper";
  std::ofstream(device.HostPath("\\both.txt")) << "lower";
  struct Case {
    std::vector<std::string> call;
    std::string result;
  } cases[] = {
      {{"open", "\\Both.txt"}, "ok\n"},
      {{"open", "\\both.txt"}, "ok\n"},
      {{"open", "\\BOTH.TXT"}, Error(ERROR_ACCESS_DENIED)},
      {{"create", "\\bOTH.txt"}, Error(ERROR_ACCESS_DENIED)},
      {{"move", "\\BOTH.TXT", "\\taken.txt"}, Error(ERROR_ACCESS_DENIED)},
      {{"move", "\\Both.txt", "\\BOTH.txt"}, Error(ERROR_ACCESS_DENIED)},
      {{"delete", "\\BOTH.TXT"}, Error(ERROR_ACCESS_DENIED)},
  };
  for (const Case& c : cases) EXPECT_EQ(device.Run("probe", c.call).out, c.result) << c.call[1];
  EXPECT_EQ(NamesLike(device.root(), "both.txt"), (std::vector<std::string>{"Both.txt", "both.txt"}));
  EXPECT_FALSE(fs::exists(device.HostPath("\\taken.txt")));
  CommandResult opened = device.Ctl({"open", "\\BOTH.TXT"});
  EXPECT_EQ(opened.status, 1);
  EXPECT_NE(opened.err.find("matches \\Both.txt and \\both.txt, which differ only by case"), std::string::npos)
      << opened.err;

  auto picked = std::async(std::launch::async, [&] {
    return device.Run("probe", {"pick", "260", std::to_string(OFN_FILEMUSTEXIST), "\\", "*.TXT", "-"});
  });
  device.WaitWindow("Open");
  std::vector<std::string> listed;
  nlohmann::json picker = TestDevice::WindowByText(device.State(), "Open")["picker"];
  for (const auto& e : picker["entries"])
    if (!e["folder"]) listed.push_back(e["name"]);
  EXPECT_EQ(listed, (std::vector<std::string>{"Both.txt", "both.txt"})) << picker.dump();
  device.Must({"pick", "both.txt"});
  EXPECT_EQ(picked.get().out, "ok \\both.txt\n");
}

}  // namespace
