// panelshow and panelhide: one bit of the input panel's record changes, only when
// it has to, and both always end with exit code 0.
#include <gtest/gtest.h>

#include "tray_config.h"

namespace {

int RunSwitch(const TestDevice& device, const char* app) { return device.WaitExit(device.Open(app)); }

std::vector<nlohmann::json> SipCalls(const TestDevice& device, uint64_t since, int action) {
  std::vector<nlohmann::json> calls;
  for (const auto& e : Calls(device, since, "SHSipInfo"))
    if (e["args"]["action"] == action) calls.push_back(e);
  return calls;
}

constexpr int kGet = 0xE1, kSet = 0xE0;

TEST(InputPanelSwitches, ShowThenHideLeavesThePanelAsItWas) {
  TestDevice device;
  auto before = device.State()["sip"];
  ASSERT_EQ(before["on"], false);
  uint64_t since = device.LastSeq();
  EXPECT_EQ(RunSwitch(device, "\\panelshow.app"), 0);
  auto shown = device.State()["sip"];
  EXPECT_EQ(shown["on"], true);
  EXPECT_EQ(shown["flags"], before["flags"].get<int>() | 1);
  EXPECT_EQ(shown["sipRect"], before["sipRect"]);
  // What went back is what came, but for the bit.
  auto get = SipCalls(device, since, kGet), set = SipCalls(device, since, kSet);
  ASSERT_EQ(get.size(), 1u);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0]["args"]["flags"], get[0]["args"]["flags"].get<int>() | 1);
  EXPECT_EQ(set[0]["args"]["visibleDesktop"], get[0]["args"]["visibleDesktop"]);
  EXPECT_EQ(set[0]["args"]["sipRect"], get[0]["args"]["sipRect"]);
  EXPECT_EQ(RunSwitch(device, "\\panelhide.app"), 0);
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
    uint64_t since = device.LastSeq();
    EXPECT_EQ(RunSwitch(device, c.app), 0) << c.app;
    EXPECT_EQ(SipCalls(device, since, kGet).size(), 1u) << c.app;
    EXPECT_TRUE(SipCalls(device, since, kSet).empty()) << c.app;
    EXPECT_EQ(device.State()["sip"], before) << c.app;
  }
}

TEST(InputPanelRecord, OnlyTheRecordOfThePlatformsSizeIsTaken) {
  TestDevice device;
  struct Case {
    const char* size;
    const char* result;
  } cases[] = {{"48", "1\n"}, {"40", "0\n"}, {"56", "0\n"}, {"0", "0\n"}};
  for (const Case& c : cases) EXPECT_EQ(device.Run("probe", {"sip", c.size}).out, c.result) << c.size;
}

TEST(InputPanelSwitches, WithoutAnInputPanelBothEndQuietly) {
  TestDevice device({"--no-autostart", "--no-sip"});
  for (const char* app : {"\\panelshow.app", "\\panelhide.app"}) {
    uint64_t since = device.LastSeq();
    EXPECT_EQ(RunSwitch(device, app), 0) << app;
    auto get = SipCalls(device, since, kGet);
    ASSERT_EQ(get.size(), 1u);
    EXPECT_EQ(get[0]["result"], false);
    EXPECT_TRUE(SipCalls(device, since, kSet).empty()) << app;
  }
  EXPECT_TRUE(device.State()["sip"].is_null());
}

TEST(InputPanelSwitches, ATrayIconForPanelshowCallsUpTheKeyboard) {
  TestDevice device;
  ConfigRecord r = CalcConfig();
  SET_TEXT(r.AppletPath, "\\panelshow.app");
  SET_TEXT(r.Title, "Keyboard");
  WriteConfig(device, "\\keyboard.tavro", r);
  StartTray(device, "\\keyboard.tavro");
  int hwnd = TrayDialog(device.State(), "\\keyboard.tavro")["hwnd"];
  device.Must({"tap", std::to_string(hwnd), "1"});
  device.WaitIdle();
  device.Must({"menu", "102"});  // Show Keyboard
  device.WaitIdle();
  EXPECT_EQ(device.State()["sip"]["on"], true);
}

}  // namespace
