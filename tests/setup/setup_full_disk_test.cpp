// A save on a full file system: the setup's Apply cannot write the new file, the
// old one stays whole, the setup goes on, and the next Apply once there is room
// writes the form. The device's \windows is put on a small file system of its own
// for this, which needs the right to mount one; without it the test is skipped.
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "setup_fixture.h"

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

TEST_F(SetupOnAFullDisk, AnApplyThatCannotWriteLeavesTheOldFileWholeAndTheSetupRunning) {
  if (!MountSmallWindowsFolder()) GTEST_SKIP() << "cannot mount a small file system here: " << why_;
  Open();
  const std::string before = FileBytes();
  ASSERT_EQ(before.size(), sizeof(ConfigRecord));
  Fill();
  Type(IDC_TITLE, "Full");
  Click(IDC_APPLY);
  EXPECT_EQ(FileBytes(), before);
  EXPECT_FALSE(TestDevice::WindowByText(device.State(), kSetupText).is_null());
  for (const auto& entry : fs::directory_iterator(windows_))
    EXPECT_NE(entry.path().extension(), ".new") << "a save left " << entry.path();
  fs::remove(windows_ + "/filler");
  Click(IDC_APPLY);
  EXPECT_EQ(FieldText(Written().Title), "Full");
}

}  // namespace
