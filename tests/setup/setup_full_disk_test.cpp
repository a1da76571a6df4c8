// A save on a full file system: Apply, OK and Apply+Test cannot write the new
// file, the old one stays whole, and the person is told in a message box which
// file could not be saved and why; the form stays open with the change in it, and
// Apply+Test leaves the running tray tool alone. The next Apply once there is room
// writes the form. The device's \windows is put on a small file system of its own
// for this, which needs the right to mount one; without it the test is skipped.
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "journal_sequence.h"
#include "setup_fixture.h"
#include "tray_config.h"

namespace fs = std::filesystem;

namespace {

class SetupOnAFullDisk : public SetupFixture {
 protected:
  // Moves \windows onto a small file system of its own, its files and links kept.
  bool MountSmallWindowsFolder() {
    windows_ = device.HostPath("\\windows");
    fs::path saved = fs::path(device.root()).parent_path() / "windows-saved";
    fs::copy(windows_, saved, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    if (::mount("tavro-test", windows_.c_str(), "tmpfs", 0, "size=256k") != 0) {
      why_ = std::strerror(errno);
      return false;
    }
    mounted_ = true;
    fs::copy(saved, windows_, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    return true;
  }
  // Writes a file until the file system takes no more.
  void Fill() {
    std::ofstream filler(windows_ + "/filler", std::ios::binary);
    std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }
  void TearDown() override {
    if (mounted_) ::umount2(windows_.c_str(), MNT_DETACH);
  }

  std::string windows_;
  std::string why_;
  bool mounted_ = false;
};

const char* kSaveCaption = "TAVRO-Setup [Save]";
const char* kDiskFull =
    "The settings could not be saved to \\windows\\tavro.tavro: the disk is full.\n"
    "The file keeps the settings it had, and the form stays open.";

TEST_F(SetupOnAFullDisk, ASaveThatCannotWriteSaysWhyLeavesTheFileWholeAndTheFormOpen) {
  if (!MountSmallWindowsFolder()) GTEST_SKIP() << "cannot mount a small file system here: " << why_;
  const int tray = StartTray(device);
  Open();
  const std::string before = FileBytes();
  ASSERT_EQ(before.size(), sizeof(ConfigRecord));
  Fill();
  Type(IDC_TITLE, "Full");
  for (int button : {IDC_APPLY, IDC_OKBTN, IDC_APPLYTEST}) {
    SCOPED_TRACE(button);
    const uint64_t since = device.LastSeq();
    Click(button);
    const nlohmann::json box = TestDevice::WindowByText(device.State(), kSaveCaption);
    ASSERT_FALSE(box.is_null());
    EXPECT_EQ(box["body"], kDiskFull);
    EXPECT_EQ(FileBytes(), before);
    for (const auto& entry : fs::directory_iterator(windows_))
      EXPECT_NE(entry.path().extension(), ".new") << "a save left " << entry.path();
    device.Must({"button", std::to_string(box["hwnd"].get<int>()), std::to_string(IDOK)});
    device.WaitIdle();
    const nlohmann::json open = TestDevice::WindowByText(device.State(), kSetupText);
    ASSERT_FALSE(open.is_null());
    EXPECT_EQ(open["enabled"], true);
    EXPECT_EQ(Control(IDC_TITLE)["text"], "Full");
    // Apply+Test neither warns of nor restarts the tool: it runs on the file it has.
    EXPECT_TRUE(JournalFollows(device.Journal(since), {}, {.call = "ShellExecuteEx"}));
    EXPECT_TRUE(JournalFollows(device.Journal(since), {}, {.call = "SendMessageW", .msg = WM_CLOSE}));
  }
  const nlohmann::json state = device.State();
  bool runs = false;
  for (const nlohmann::json& p : state["processes"]) runs = runs || p["pid"] == tray;
  EXPECT_TRUE(runs) << "the tray tool ended";
  fs::remove(windows_ + "/filler");
  Click(IDC_APPLY);
  EXPECT_EQ(FieldText(Written().Title), "Full");
  EXPECT_TRUE(WindowOfKind("messagebox").is_null());
}

}  // namespace
