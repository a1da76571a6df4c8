// Booting and stopping the device, and programs that find no device.
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder for sockets and roots: in /tmp, so that a socket's path stays short.
TempDir BootDir() { return TempDir("tavro-boot", "/tmp"); }

CommandResult RunDevice(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {BinDir() + "/tavro-device", "--no-web", "--no-autostart"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv);
}

TEST(Boot, AProgramWithoutADeviceSaysSoInOneLineAndExits1) {
  CommandResult r = RunProgram({BinDir() + "/probe", "window", "X"},
                               {"TAVRO_DEVICE_SOCKET=/tmp/tavro-no-such-dir/device.sock"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no tavro-device is running"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(Boot, ARootThatCannotBeUsedIsRefused) {
  TempDir dir = BootDir();
  std::ofstream(dir.path() + "/file") << "not a folder";
  CommandResult r = RunDevice({"--socket", dir.path() + "/s.sock", "--root", dir.path() + "/file/root"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot use"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.path() + "/s.sock"));  // the socket opened first is gone again
}

TEST(Boot, AFileThatIsNoSocketIsNotTakenForAStaleOne) {
  TempDir dir = BootDir();
  std::ofstream(dir.path() + "/notes.txt") << "precious notes";
  CommandResult r = RunDevice({"--socket", dir.path() + "/notes.txt", "--root", dir.path() + "/root"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is not a socket"), std::string::npos) << r.err;
  EXPECT_EQ(Read(dir.path() + "/notes.txt"), "precious notes");
}

TEST(Boot, ASocketInUseByALiveDeviceIsRefused) {
  TestDevice device;
  TempDir dir = BootDir();
  CommandResult r = RunDevice({"--socket", device.socket(), "--root", dir.path() + "/root"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("already running"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.path() + "/root"));  // refused before it laid in a root
  device.Must({"state"});  // the first one goes on
}

// One device per root: a second one on another socket is refused, names the
// first one's socket, and leaves the root's links as they are.
TEST(Boot, ASecondDeviceOnTheSameRootIsRefusedAndLeavesItsLinks) {
  TempDir dir = BootDir();
  std::string root = dir.path() + "/root";
  TestDevice first({"--no-autostart", "--root", root});
  std::string link = root + "/panelshow.app";
  fs::remove(link);
  fs::create_symlink("/bin/true", link);  // what a boot of another build would renew
  CommandResult r = RunDevice({"--socket", dir.path() + "/second.sock", "--root", root});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the root " + root + " is in use by the device on " + first.socket()), std::string::npos)
      << r.err;
  EXPECT_EQ(fs::read_symlink(link), "/bin/true");
  EXPECT_FALSE(fs::exists(dir.path() + "/second.sock"));
  first.Must({"state"});  // the first one goes on
}

// A --socket or --root in a folder that is not there is a typo more likely than a
// wish: refused, and no folder is made.
TEST(Boot, ASocketOrRootInAFolderThatIsNotThereIsRefused) {
  TempDir dir = BootDir();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {"socket", {"--socket", dir.path() + "/typo/s.sock", "--root", dir.path() + "/root"},
       "cannot open the socket " + dir.path() + "/typo/s.sock: its folder " + dir.path() + "/typo does not exist"},
      {"root", {"--socket", dir.path() + "/s.sock", "--root", dir.path() + "/typo/root"},
       "cannot use " + dir.path() + "/typo/root as the device root: its folder " + dir.path() + "/typo does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandResult r = RunDevice(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

TEST(Boot, AStaleSocketIsReplaced) {
  TempDir dir = BootDir();
  std::string path = dir.path() + "/stale.sock";
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);  // the file stays, nobody listens
  TestDevice device({"--no-autostart", "--socket", path});
  EXPECT_EQ(device.Ctl({"--socket", path, "state"}).status, 0);
}

// The default socket's folder may be made by someone else first; a device does not
// listen in a folder others can write in.
TEST(Boot, ADefaultSocketFolderOthersCanWriteInIsRefused) {
  TempDir dir = BootDir();
  fs::create_directories(dir.path() + "/run/tavro-device");
  fs::permissions(dir.path() + "/run/tavro-device", fs::perms::all);
  std::vector<std::string> argv = {BinDir() + "/tavro-device", "--no-web", "--no-autostart", "--root",
                                   dir.path() + "/root"};
  CommandResult r = RunProgram(argv, {"XDG_RUNTIME_DIR=" + dir.path() + "/run"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is not this user's alone"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.path() + "/run/tavro-device/device.sock"));
}

TEST(Boot, TheImageIsLaidInWithoutOverwriting) {
  TempDir dir = BootDir();
  fs::create_directories(dir.path() + "/root/windows");
  std::ofstream(dir.path() + "/root/windows/tavro.htm") << "mine";
  {
    TestDevice device({"--no-autostart", "--root", dir.path() + "/root"});
    device.Must({"state"});
  }
  EXPECT_EQ(Read(dir.path() + "/root/windows/tavro.htm"), "mine");
  EXPECT_NE(Read(dir.path() + "/root/windows/associations.txt").find(".tavro"), std::string::npos);
  EXPECT_TRUE(fs::is_symlink(dir.path() + "/root/windows/calc.exe"));
}

TEST(Boot, StoppingEndsTheProgramsAndRemovesTheSocket) {
  std::string socket;
  int pid;
  {
    TestDevice device;
    socket = device.socket();
    pid = device.Open("\\windows\\calc.exe");
    device.WaitWindow("Calc");
  }
  EXPECT_FALSE(fs::exists(socket));
  EXPECT_NE(::kill(pid, 0), 0);  // reaped and gone
}

}  // namespace
