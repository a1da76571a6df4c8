// The tray tool's icons: commands 10 and 11 from any program, quitting newest
// first, the applet closed on quitting, and the configured picture.
#include <gtest/gtest.h>

#include "journal_sequence.h"
#include "probe_messages.h"
#include "program_budgets.h"
#include "tray_config.h"

namespace {

class TrayIcons : public TrayFixture {
 protected:
  // Reads a fresh state on each call, so the result shows the icons at that moment, in the order
  // they were added.
  std::vector<int> Uids() {
    std::vector<int> uids;
    for (const auto& i : IconsOf(device.State(), hwnd)) uids.push_back(i["uid"]);
    return uids;
  }
};

TEST_F(TrayIcons, AddsRemovesAndQuitsNewestFirst) {
  Start(CalcConfig());
  // Start has already left uid 1, so three adds give 2, 3 and 4.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Command(10), "1\n");
  EXPECT_EQ(Uids(), (std::vector<int>{1, 2, 3, 4}));
  Command(11);
  EXPECT_EQ(Uids(), (std::vector<int>{1, 2, 3}));
  // Uid 4, freed by the removal above, is given out again, so the deletions expected below begin
  // at 4 and not at 5.
  Command(10);
  // Marked after the last add, so that the journal slice holds the quit and not the earlier icon
  // calls.
  uint64_t since = device.LastSeq();
  Command(2);
  EXPECT_EQ(device.WaitExit(pid), 0);
  const ExpectedEntry deleted[] = {
      {"Shell_NotifyIcon", {.args = {{"action", NIM_DELETE}, {"uid", 4}}}},
      {"Shell_NotifyIcon", {.args = {{"action", NIM_DELETE}, {"uid", 3}}}},
      {"Shell_NotifyIcon", {.args = {{"action", NIM_DELETE}, {"uid", 2}}}},
      {"Shell_NotifyIcon", {.args = {{"action", NIM_DELETE}, {"uid", 1}}}},
  };
  EXPECT_TRUE(JournalFollows(device.Journal(since), deleted));
  EXPECT_TRUE(device.State()["icons"].empty());
}

// Adds from other programs stop at the tool's budget of icons: the device refuses
// the rest, the tool pays no heed, and it goes on and quits as before.
TEST_F(TrayIcons, AddsFromOutsideStopAtItsBudget) {
  Start(CalcConfig());
  const std::size_t most = Most(Held::Icons);
  for (std::size_t i = 0; i < most + 3; ++i) Command(10);
  EXPECT_EQ(Uids().size(), most);
  uint64_t since = device.LastSeq();
  Command(2);
  EXPECT_EQ(device.WaitExit(pid), 0);
  EXPECT_FALSE(Calls(device, since, "Shell_NotifyIcon").empty());
  EXPECT_TRUE(device.State()["icons"].empty());
}

TEST_F(TrayIcons, TheLastIconStaysAndUnknownCommandsChangeNothing) {
  Start(CalcConfig());
  // Only uid 1 exists here, and the removal that took uid 4 in the test above must leave it in
  // place.
  Command(11);
  EXPECT_EQ(Uids(), (std::vector<int>{1}));
  uint64_t since = device.LastSeq();
  EXPECT_EQ(Command(12), "0\n");  // not handled
  EXPECT_TRUE(Calls(device, since, "Shell_NotifyIcon").empty());
  EXPECT_EQ(Uids(), (std::vector<int>{1}));
}

TEST_F(TrayIcons, AnAddFromOutsideHidesTheDialogAgainAndResetsItsText) {
  Start(CalcConfig());
  device.Run("probe", {"show", kPath});
  EXPECT_EQ(TrayDialog(device.State(), kPath)["visible"], true);
  // From here the dialog can't be found by its path; the handle kept by Start still reaches it.
  device.Must({"send", std::to_string(hwnd), "0x000C", "0", "0"});  // WM_SETTEXT to ""
  EXPECT_TRUE(TrayDialog(device.State(), kPath).is_null());
  Command(10);
  // One snapshot serves the dialog and the icons, so both are checked at the same moment.
  auto state = device.State();
  ASSERT_FALSE(TrayDialog(state, kPath).is_null());
  EXPECT_EQ(TrayDialog(state, kPath)["visible"], false);
  auto icons = IconsOf(state, hwnd);
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[0]["picture"], icons[1]["picture"]);  // every icon carries the same image
}

TEST_F(TrayIcons, ACloseRequestQuitsAndClosesTheApplet) {
  Start(CalcConfig());
  int calc = device.Open("\\windows\\calc.exe");
  // The applet needs its window up before the close request, because the tool looks for it by its
  // title when quitting.
  device.WaitIdle();
  device.Must({"close", std::to_string(hwnd)});
  EXPECT_EQ(device.WaitExit(pid), 0);
  // The test never closes the applet itself, so this exit has to come from the tool's quitting.
  EXPECT_EQ(device.WaitExit(calc), 0);
  EXPECT_TRUE(device.State()["icons"].empty());
}

// Another program can neither change nor remove the tool's icons, and nobody adds
// an icon whose callback is above 16 bits (the device's own messages).
TEST_F(TrayIcons, OnlyAWindowsOwnProgramChangesItsIconsWithWindowMessages) {
  Start(CalcConfig());
  const auto before = IconsOf(device.State(), hwnd);
  for (const char* action : {"1", "2"})  // NIM_MODIFY, NIM_DELETE
    EXPECT_EQ(device.Run("probe", {"icon", action, kPath, "1"}).out, "0\n") << action;
  // Compares the full icon entries, so a changed picture or message would show as well as a
  // missing icon.
  EXPECT_EQ(IconsOf(device.State(), hwnd), before);

  device.StartProbe("window Owner");
  std::string owner = device.Hwnd("Owner");
  // 0x10001 needs 17 bits and is refused, while 0x500 fits. The two tries use different uids, so
  // the uid 2 found below proves which one was added.
  EXPECT_EQ(device.Must({"send", owner, Hex(kProbeAddIcon), "1", "0x10001"}), "0\n");
  EXPECT_EQ(device.Must({"send", owner, Hex(kProbeAddIcon), "2", "0x500"}), "1\n");
  auto icons = IconsOf(device.State(), std::stoi(owner));
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0]["uid"], 2);
}

TEST(TrayPictures, TheIconIndexChoosesThePicture) {
  TestDevice device;
  auto pictureFor = [&](int32_t iconIndex) {
    std::string path = "\\icon" + std::to_string(iconIndex) + ".tavro";
    WriteConfig(device, path, CalcConfig().IconIndex(iconIndex));
    StartTray(device, path);
    auto state = device.State();
    return IconsOf(state, TrayDialog(state, path)["hwnd"]).at(0)["picture"];
  };
  auto zero = pictureFor(0), one = pictureFor(1), two = pictureFor(2), triangle = pictureFor(13),
       none = pictureFor(14);
  EXPECT_FALSE(zero.is_null());
  EXPECT_EQ(zero, one);
  EXPECT_NE(two, one);
  EXPECT_NE(triangle, one);
  EXPECT_FALSE(triangle.is_null());
  EXPECT_TRUE(none.is_null());  // resource 115 is not in the set: an icon without picture
}

}  // namespace
