// The file picker and the help viewer, which the device draws: a picker lists a
// folder by its filter, enters folders and goes up, honours the flags and the
// default extension, and hands the program the path it picked (or fails a buffer
// too short as the platform does); the viewer shows a page of the root as text.
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "platform_defs.h"

namespace {

namespace fs = std::filesystem;

class Picker : public ::testing::Test {
 protected:
  Picker() { device.InstallProbe(); }

  // Starts the probe's GetOpenFileNameW; the picker is open when this returns.
  std::future<CommandResult> Open(const std::string& maxFile, unsigned flags, const std::string& extension = "app",
                                  const std::string& folder = "\\") {
    auto result = std::async(std::launch::async, [=, this] {
      return device.Run("probe", {"pick", maxFile, std::to_string(flags), folder, "*.app", extension});
    });
    device.WaitWindow("Open");
    return result;
  }
  nlohmann::json PickerState() const { return TestDevice::WindowByText(device.State(), "Open")["picker"]; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    nlohmann::json picker = PickerState();
    for (const auto& e : picker["entries"]) names.push_back(e["name"]);
    return names;
  }

  TestDevice device;
};

constexpr unsigned kMustExist = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;

TEST_F(Picker, ListsTheFolderByItsFilterEntersFoldersAndPicksAFile) {
  auto picked = Open("260", kMustExist);
  auto state = TestDevice::WindowByText(device.State(), "Open");
  EXPECT_EQ(state["kind"], "picker");
  EXPECT_EQ(state["picker"]["folder"], "\\");
  EXPECT_EQ(state["picker"]["filter"], (nlohmann::json{{"description", "Files"}, {"pattern", "*.app"}}));
  std::vector<std::string> names = Names();
  EXPECT_NE(std::find(names.begin(), names.end(), "panelshow.app"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "windows"), names.end());  // folders are listed
  device.Must({"pick", "windows"});
  EXPECT_EQ(PickerState()["folder"], "\\windows");
  names = Names();
  EXPECT_EQ(std::find(names.begin(), names.end(), "tavro.htm"), names.end());  // no match for *.app
  device.Must({"pick", ".."});
  EXPECT_EQ(PickerState()["folder"], "\\");
  device.Must({"pick", "panelshow.app"});
  EXPECT_EQ(picked.get().out, "ok \\panelshow.app\n");
  device.WaitGone("Open");
}

TEST_F(Picker, AFileThatMustExistIsRefusedAndThePickerStays) {
  auto picked = Open("260", kMustExist);
  CommandResult r = device.Ctl({"pick", "nothing.app"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the file \\nothing.app does not exist"), std::string::npos) << r.err;
  EXPECT_EQ(PickerState()["folder"], "\\");
  // The refusal left the probe blocked in its call, so the picker must be cancelled before get can
  // return.
  device.Must({"pick", "cancel"});
  EXPECT_EQ(picked.get().out, "error 0\n");  // a cancel is no error
}

TEST_F(Picker, ANameWithoutExtensionGetsTheDefaultOne) {
  // No flags here: the new file does not exist, so kMustExist would have the pick refused.
  auto picked = Open("260", 0);
  device.Must({"pick", "newname"});
  EXPECT_EQ(picked.get().out, "ok \\newname.app\n");
}

TEST_F(Picker, APathTooLongForTheBufferFailsAndSaysTheRoomItNeeds) {
  auto picked = Open("5", kMustExist);
  device.Must({"pick", "\\panelshow.app"});
  // "\panelshow.app" has 14 characters, and the terminating null makes 15, against a buffer of 5.
  EXPECT_EQ(picked.get().out, "error " + std::to_string(FNERR_BUFFERTOOSMALL) + " need 15\n");
}

TEST_F(Picker, AProgramThatDiesTakesItsPickerWithIt) {
  auto picked = Open("260", kMustExist);
  std::string hwnd = device.Hwnd("Open");
  // Read before the kill, since the window's entry goes away with its program.
  int pid = TestDevice::WindowByText(device.State(), "Open")["pid"];
  ::kill(pid, SIGKILL);
  picked.get();
  device.WaitGone("Open");
  EXPECT_EQ(device.Ctl({"pick", "cancel"}).err, "tavro-device ctl: no file picker is open\n");
}

// A folder link in the root, to a folder outside it: the picker neither lists it
// nor enters it, starts elsewhere when told to start there, and returns no path
// through it, whether the file must exist or not. A link to a file stays a file.
TEST_F(Picker, AFolderLinkIsNeitherListedNorEnteredNorReturned) {
  fs::path outside = fs::path(device.root()).parent_path() / "outside";
  fs::create_directories(outside / "deeper");
  std::ofstream(outside / "secret.app") << "x";
  fs::create_directory_symlink(outside, fs::path(device.root()) / "outside");
  fs::create_directory_symlink(fs::path(device.root()) / "windows", fs::path(device.root()) / "inside");
  fs::create_symlink(outside / "secret.app", fs::path(device.root()) / "linked.app");

  for (unsigned flags : {kMustExist, 0u}) {
    SCOPED_TRACE(flags);
    auto picked = Open("260", flags, "app", "\\outside");
    EXPECT_EQ(PickerState()["folder"], "\\");
    std::vector<std::string> names = Names();
    for (const char* link : {"outside", "inside"})
      EXPECT_EQ(std::find(names.begin(), names.end(), link), names.end()) << link;
    EXPECT_NE(std::find(names.begin(), names.end(), "linked.app"), names.end());
    for (const char* choice : {"outside", "\\OUTSIDE\\deeper", "\\outside\\secret.app", "inside\\new",
                               "\\outside\\secret"}) {
      CommandResult r = device.Ctl({"pick", choice});
      EXPECT_EQ(r.status, 1) << choice;
      EXPECT_NE(r.err.find("is a link"), std::string::npos) << choice << ": " << r.err;
      EXPECT_EQ(PickerState()["folder"], "\\") << choice;
    }
    device.Must({"pick", "linked.app"});
    EXPECT_EQ(picked.get().out, "ok \\linked.app\n");
    device.WaitGone("Open");
  }
}

TEST(HelpViewer, ShowsThePageAsTextCaptionedWithItsTitle) {
  TestDevice device;
  // Opened by a person: a viewer a program opens ends with it.
  device.Open("\\windows\\peghelp.exe", "\\windows\\tavro.htm");
  auto state = device.State();
  const nlohmann::json* viewer = nullptr;
  for (const auto& w : state["windows"])
    if (w["kind"] == "viewer") viewer = &w;
  ASSERT_NE(viewer, nullptr) << state.dump();
  EXPECT_EQ((*viewer)["path"], "\\windows\\tavro.htm");
  EXPECT_FALSE((*viewer)["text"].get<std::string>().empty());
  EXPECT_FALSE((*viewer)["page"].empty());
  for (const auto& block : (*viewer)["page"]) EXPECT_EQ(block["text"].get<std::string>().find('<'), std::string::npos);
  device.Must({"close", std::to_string((*viewer)["hwnd"].get<int>())});
  EXPECT_TRUE(TestDevice::WindowByText(device.State(), (*viewer)["text"]).is_null());
}

TEST(HelpViewer, AMissingPageSaysSoAndADocumentIsNoProgram) {
  TestDevice device;
  device.InstallProbe();
  device.Must({"open", "\\windows\\peghelp.exe", "\\nothing.htm"});
  auto help = TestDevice::WindowByText(device.State(), "Help");
  ASSERT_FALSE(help.is_null());
  // A missing page still opens a viewer, and the message is the first block of its page.
  EXPECT_NE(help["page"][0]["text"].get<std::string>().find("cannot be shown"), std::string::npos);
  EXPECT_EQ(device.Run("probe", {"run", "\\windows\\tavro.tavro"}).out,
            "error " + std::to_string(ERROR_BAD_EXE_FORMAT) + "\n");
}

}  // namespace
