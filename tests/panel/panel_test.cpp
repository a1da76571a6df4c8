// panelshow and panelhide: one bit of the input panel's record changes, only when
// it has to, and both always end with exit code 0.
#include <cstdint>

#include <gtest/gtest.h>

#include "tray_config.h"

namespace {

// Checks the panel programs from two sides: the "sip" part of the device's state, and the
// SHSipInfo calls recorded since a sequence number. The tests that count calls take LastSeq just
// before RunSwitch, so SipCalls leaves out whatever happened earlier, and RunSwitch waits for the
// program's exit before anything is read. The record tests use the probe program to hand records
// to the platform directly, and the last test reaches panelshow through a tray icon's menu.
int RunSwitch(const TestDevice& device, const char* app) { return device.WaitExit(device.Open(app)); }

// Filters the log by the action argument, since reading and writing the record go through the same
// SHSipInfo call. The calls stay in the order of the log.
std::vector<nlohmann::json> SipCalls(const TestDevice& device, uint64_t since, int action) {
  std::vector<nlohmann::json> calls;
  for (const auto& e : Calls(device, since, "SHSipInfo"))
    if (e["args"]["action"] == action) calls.push_back(e);
  return calls;
}

constexpr int kGet = 0xE1, kSet = 0xE0;

// A rectangle of `state`, [x, y, w, h], as the record's [left, top, right, bottom].
std::vector<int> Edges(const nlohmann::json& rect) {
  // The JSON values become ints first so that they can be added: [0, 214, 240, 80] gives {0, 214,
  // 240, 294}.
  int x = rect[0], y = rect[1], w = rect[2], h = rect[3];
  return {x, y, x + w, y + h};
}

TEST(InputPanelSwitches, ShowThenHideLeavesThePanelAsItWas) {
  TestDevice device;
  auto before = device.State()["sip"];
  // Were the panel on already, panelshow would have nothing to set and the single kSet call
  // expected below would not come.
  ASSERT_EQ(before["on"], false);
  uint64_t since = device.LastSeq();
  EXPECT_EQ(RunSwitch(device, "\\panelshow.app"), 0);
  auto shown = device.State()["sip"];
  EXPECT_EQ(shown["on"], true);
  // Bit 0 is the panel's "on" bit, and the OR demands that the other bits stay: flags of 2 must
  // become 3, not 1.
  EXPECT_EQ(shown["flags"], before["flags"].get<int>() | 1);
  EXPECT_EQ(shown["rect"], before["rect"]);
  // What went back is what came, but for the bit.
  auto get = SipCalls(device, since, kGet), set = SipCalls(device, since, kSet);
  ASSERT_EQ(get.size(), 1u);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0]["args"]["flags"], get[0]["args"]["flags"].get<int>() | 1);
  EXPECT_EQ(set[0]["args"]["visibleDesktop"], get[0]["args"]["visibleDesktop"]);
  EXPECT_EQ(set[0]["args"]["sipRect"], get[0]["args"]["sipRect"]);
  EXPECT_EQ(RunSwitch(device, "\\panelhide.app"), 0);
  // Compares the whole object, so flags and rectangles must return to their old values as well as
  // the "on" bit.
  EXPECT_EQ(device.State()["sip"], before);
}

TEST(InputPanelSwitches, NothingIsSetWhenThePanelIsAlreadySo) {
  TestDevice device;
  struct Case {
    const char* app;
    const char* sip;
  } cases[] = {{"\\panelshow.app", "on"}, {"\\panelhide.app", "off"}};
  for (const Case& c : cases) {
    device.Must({"sip", c.sip});
    auto before = device.State()["sip"];
    // Taken after the panel has been put in the wanted state, so that only calls from the
    // program's run are counted.
    uint64_t since = device.LastSeq();
    EXPECT_EQ(RunSwitch(device, c.app), 0) << c.app;
    EXPECT_EQ(SipCalls(device, since, kGet).size(), 1u) << c.app;
    EXPECT_TRUE(SipCalls(device, since, kSet).empty()) << c.app;
    EXPECT_EQ(device.State()["sip"], before) << c.app;
  }
}

// The probe prints the call's result: 1 for a record of 48 bytes, 0 for one 8 bytes shorter or
// longer and for a size of 0.
TEST(InputPanelRecord, OnlyTheRecordOfThePlatformsSizeIsTaken) {
  TestDevice device;
  struct Case {
    const char* size;
    const char* result;
  } cases[] = {{"48", "1\n"}, {"40", "0\n"}, {"56", "0\n"}, {"0", "0\n"}};
  for (const Case& c : cases) EXPECT_EQ(device.Run("probe", {"sip", c.size}).out, c.result) << c.size;
}

// A program may move the panel but not resize it; the visible desktop is the work
// area beside the docked panel that is on, the whole work area otherwise.
TEST(InputPanelRecord, APanelMovedOrFloatingLeavesTheRightDesktopVisible) {
  TestDevice device;
  using Rect = std::vector<int>;
  // The docked panel is 80 high, so at the bottom of a work area ending at 294 it starts at 214,
  // and the desktop above it ends there.
  const Rect work = {0, 0, 240, 294}, bottom = {0, 214, 240, 294};
  // The cases share one device and their order counts: a refused move leaves the panel where the
  // case before put it. "Made taller" asks for a height of 194 and therefore still finds the panel
  // at the top, 0 to 80. In the flags, 1 is on and 2 is docked.
  struct Case {
    const char* name;
    const char* flags;
    Rect asked, sipRect, visibleDesktop;
  } cases[] = {
      {"on, docked, at the bottom", "3", bottom, bottom, {0, 0, 240, 214}},
      {"moved to the top", "3", {0, 0, 240, 80}, {0, 0, 240, 80}, {0, 80, 240, 294}},
      {"made taller: not resized", "3", {0, 100, 240, 294}, {0, 0, 240, 80}, {0, 80, 240, 294}},
      {"off the screen: not moved", "3", {0, 250, 240, 330}, {0, 0, 240, 80}, {0, 80, 240, 294}},
      {"the extremes of the numbers", "3", {0, INT32_MIN, 0, INT32_MAX}, {0, 0, 240, 80}, {0, 80, 240, 294}},
      {"the extremes the other way", "3", {INT32_MAX, 0, INT32_MIN, 80}, {0, 0, 240, 80}, {0, 80, 240, 294}},
      {"floating", "1", bottom, bottom, work},
      {"off", "2", bottom, bottom, work},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> words = {"sipset", c.flags};
    for (int edge : c.asked) words.push_back(std::to_string(edge));
    // The call reports success even where the rectangle is not taken over; only the state read
    // next shows what became of it.
    EXPECT_EQ(device.Run("probe", words).out, "1\n");
    auto sip = device.State()["sip"];
    EXPECT_EQ(Edges(sip["rect"]), c.sipRect);
    EXPECT_EQ(Edges(sip["desktopRect"]), c.visibleDesktop);
  }
}

// A locked panel keeps its state against the taskbar's button: the user cannot
// change it, a program can.
TEST(InputPanelRecord, ALockedPanelIgnoresTheTaskbarsButton) {
  TestDevice device;
  // Flags 7 are the on and docked bits plus 4, the lock.
  EXPECT_EQ(device.Run("probe", {"sipset", "7", "0", "214", "240", "294"}).out, "1\n");
  CommandResult r = device.Ctl({"sip", "off"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("locked"), std::string::npos) << r.err;
  EXPECT_EQ(device.State()["sip"]["on"], true);
  EXPECT_EQ(RunSwitch(device, "\\panelhide.app"), 0);
  EXPECT_EQ(device.State()["sip"]["on"], false);
}

TEST(InputPanelSwitches, WithoutAnInputPanelBothEndQuietly) {
  TestDevice device({"--no-autostart", "--no-sip"});
  for (const char* app : {"\\panelshow.app", "\\panelhide.app"}) {
    uint64_t since = device.LastSeq();
    EXPECT_EQ(RunSwitch(device, app), 0) << app;
    auto get = SipCalls(device, since, kGet);
    ASSERT_EQ(get.size(), 1u);
    // Without a panel the read itself fails. The program must then stop without a write and still
    // exit with 0.
    EXPECT_EQ(get[0]["result"], false);
    EXPECT_TRUE(SipCalls(device, since, kSet).empty()) << app;
  }
  EXPECT_TRUE(device.State()["sip"].is_null());
}

TEST(InputPanelSwitches, ATrayIconForPanelshowCallsUpTheKeyboard) {
  TestDevice device;
  WriteConfig(device, "\\keyboard.tavro", CalcConfig().AppletPath(u"\\panelshow.app").Title(u"Keyboard"));
  StartTray(device, "\\keyboard.tavro");
  int hwnd = TrayDialog(device.State(), "\\keyboard.tavro")["hwnd"];
  device.Must({"tap", std::to_string(hwnd), "1"});
  device.WaitIdle();
  device.Must({"menu", "102"});  // Show Keyboard
  device.WaitIdle();
  EXPECT_EQ(device.State()["sip"]["on"], true);
}

}  // namespace
