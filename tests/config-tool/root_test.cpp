// --root: FILE is a device path mapped below the root as the device maps it,
// whatever its case; a path the device refuses is refused here too, and nothing
// is written anywhere.
#include <filesystem>

#include <gtest/gtest.h>

#include "config_tool.h"

namespace {

// Runs the tool with --root and checks where device paths land on the host, using a root that
// already holds a windows folder. Writing and printing must map a path alike, so the tests write a
// file by one spelling and look for it by another, or on the host directly. Refused paths and a
// missing root must end in status 1 and leave the host folders as they were.
class ConfigToolRoot : public ::testing::Test {
 protected:
  // The body runs after the members below are initialised, so root already has its value here.
  ConfigToolRoot() { std::filesystem::create_directories(root + "/windows"); }

  TempDir dir;
  std::string root = dir.Path("root");
};

TEST_F(ConfigToolRoot, DevicePathsLandBelowTheRoot) {
  for (const char* path : {"\\windows\\tavro.tavro", "/windows/other.tavro", "windows\\third.tavro"}) {
    CommandResult r = RunTool({"--root", root, path, "Title=Calc"});
    ASSERT_EQ(r.status, 0) << path << r.err;
  }
  EXPECT_EQ(FieldText(ReadRecord(root + "/windows/tavro.tavro").Title), "Calc");
  EXPECT_TRUE(Exists(root + "/windows/other.tavro"));
  EXPECT_TRUE(Exists(root + "/windows/third.tavro"));

  CommandResult printed = RunTool({"--root=" + root, "\\windows\\tavro.tavro"});
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_NE(printed.out.find("Title:        \"Calc\""), std::string::npos) << printed.out;

  CommandResult missing = RunTool({"--root", root, "\\windows\\none.tavro"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("\\windows\\none.tavro (" + root + "/windows/none.tavro) does not exist"),
            std::string::npos)
      << missing.err;
}

// A file is found by any case and keeps the case it was made with; names that
// differ only by case are refused, as the device refuses them.
TEST_F(ConfigToolRoot, DevicePathsAreFoundWhateverTheirCase) {
  ASSERT_EQ(RunTool({"--root", root, "\\Windows\\Tavro.tavro", "Title=Calc"}).status, 0);
  // Must change the file made just above instead of making a second one, so that the old Title and
  // the new AboutLine1 print together and one name remains in the folder.
  ASSERT_EQ(RunTool({"--root", root, "\\WINDOWS\\TAVRO.TAVRO", "AboutLine1=One"}).status, 0);
  CommandResult printed = RunTool({"--root", root, "\\windows\\tavro.tavro"});
  EXPECT_NE(printed.out.find("Title:        \"Calc\""), std::string::npos) << printed.out;
  EXPECT_NE(printed.out.find("\"One\""), std::string::npos) << printed.out;
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(root + "/windows")) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"Tavro.tavro"});

  // Needs a host file system that tells case apart. The folder then holds two files that both
  // match the path below, and the tool must not pick one.
  std::filesystem::copy_file(root + "/windows/Tavro.tavro", root + "/windows/tavro.tavro");
  CommandResult clash = RunTool({"--root", root, "\\WINDOWS\\TAVRO.TAVRO", "Title=X"});
  EXPECT_EQ(clash.status, 1);
  EXPECT_NE(clash.err.find("differ only by case"), std::string::npos) << clash.err;
}

TEST_F(ConfigToolRoot, PathsTheDeviceRefusesAreRefused) {
  for (const char* path : {"\\..\\escape.tavro", "\\windows\\..\\..\\escape.tavro", "\\.\\x.tavro",
                           "\\windows\\\\x.tavro", "\\windows\\", "\\", ""}) {
    for (bool write : {true, false}) {
      std::vector<std::string> args = {"--root", root, path};
      if (write) args.push_back("Title=Calc");
      CommandResult r = RunTool(args);
      EXPECT_EQ(r.status, 1) << path;
      EXPECT_FALSE(r.err.empty()) << path;
    }
  }
  // Counted from the folder above root: \..\escape.tavro, if followed, would land there beside
  // root and raise the count to 3.
  EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(dir.Path("")),
                          std::filesystem::recursive_directory_iterator()),
            2)
      << "only root and root/windows";
}

TEST_F(ConfigToolRoot, RootMustBeAFolder) {
  CommandResult r = RunTool({"--root", dir.Path("no-root"), "\\tavro.tavro", "Title=Calc"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is not a folder"), std::string::npos) << r.err;
  EXPECT_FALSE(Exists(dir.Path("no-root")));
}

}  // namespace
