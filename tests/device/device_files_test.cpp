// The device's files are reached beneath its root: a link on the way is refused,
// never followed, whether a program opens, creates, moves or deletes a file, or
// the shell starts a program.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "path_beneath.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A root with a folder a/b, a file f, a link to a folder outside it, a link to a
// folder inside it and a dangling link.
struct Tree {
  Tree() {
    fs::create_directories(root + "/a/b");
    fs::create_directories(dir.Path("outside"));
    std::ofstream(root + "/f") << "file";
    fs::create_directory_symlink(dir.Path("outside"), root + "/out");
    fs::create_directory_symlink("a", root + "/in");
    fs::create_symlink(dir.Path("nothing"), root + "/dangling");
  }
  TempDir dir{"tavro-beneath", "/tmp"};
  std::string root = dir.Path("root");
};

// Both ways of resolving, openat2 and the walk, give the same answers.
TEST(PathBeneath, EveryFolderOnTheWayIsARealFolderBelowTheRoot) {
  Tree tree;
  struct Case {
    const char* relative;
    int err;  // 0: opens
  } cases[] = {
      {"", 0},           {"a", 0},          {"a/b", 0},           {"out", ELOOP},
      {"in", ELOOP},     {"in/b", ELOOP},   {"dangling", ELOOP},  {"a/missing", ENOENT},
      {"f", ENOTDIR},    {"f/x", ENOTDIR},
  };
  for (auto open : {OpenFolderBeneath, OpenFolderByWalk}) {
    for (const Case& c : cases) {
      errno = 0;
      int fd = open(tree.root, c.relative);
      EXPECT_EQ(fd >= 0 ? 0 : errno, c.err) << c.relative;
      if (fd >= 0) ::close(fd);
    }
  }
}

// A program's file calls through a folder link, one outside the root and one
// inside it, are refused as a link at the file is; outside, nothing is read,
// made, moved or removed. The codes programs see for missing files stay.
TEST(DeviceFiles, AFolderLinkLeadsNoFileCallOutOfTheRoot) {
  TestDevice device;
  std::string outside = device.root() + "/../outside";
  fs::create_directories(outside);
  std::ofstream(outside + "/secret.txt") << "secret";
  fs::create_directory_symlink(outside, device.HostPath("\\out"));
  fs::create_directory_symlink("windows", device.HostPath("\\alias"));
  std::ofstream(device.HostPath("\\mine.txt")) << "mine";
  struct Case {
    std::vector<std::string> call;
    const char* result;
  } cases[] = {
      {{"open", "\\out\\secret.txt"}, "error 5\n"},
      {{"open", "\\out\\made.txt"}, "error 5\n"},
      {{"open", "\\alias\\tavro.htm"}, "error 5\n"},
      {{"move", "\\out\\secret.txt", "\\taken.txt"}, "error 5\n"},
      {{"move", "\\mine.txt", "\\out\\planted.txt"}, "error 5\n"},
      {{"delete", "\\out\\secret.txt"}, "error 5\n"},
      {{"delete", "\\alias\\tavro.htm"}, "error 5\n"},
      {{"delete", "\\nothing.txt"}, "error 2\n"},
      {{"delete", "\\no\\such.txt"}, "error 3\n"},
      {{"move", "\\nothing.txt", "\\x.txt"}, "error 2\n"},
      {{"move", "\\mine.txt", "\\no\\such.txt"}, "error 3\n"},
      {{"move", "\\mine.txt", "\\windows\\moved.txt"}, "ok\n"},
      {{"delete", "\\windows\\moved.txt"}, "ok\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(device.Run("probe", c.call).out, c.result) << c.call[1];
  EXPECT_EQ(Read(outside + "/secret.txt"), "secret");
  EXPECT_FALSE(fs::exists(outside + "/made.txt"));
  EXPECT_FALSE(fs::exists(outside + "/planted.txt"));
  EXPECT_FALSE(fs::exists(device.HostPath("\\taken.txt")));
  EXPECT_TRUE(fs::exists(device.HostPath("\\windows\\tavro.htm")));
}

// The shell starts the program links of the root, but no program in a folder
// reached through a link.
TEST(DeviceShell, AProgramBehindAFolderLinkIsNotStarted) {
  TestDevice device;
  fs::create_directory_symlink(BinDir(), device.HostPath("\\build"));
  CommandResult r = device.Ctl({"open", "\\build\\calc"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is a link"), std::string::npos) << r.err;
  device.Open("\\panelhide.app");  // a link at the program itself still starts
}

}  // namespace
