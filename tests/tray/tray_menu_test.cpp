// The tap menu: its items and place, the About and close boxes, and Show and Hide
// for the applet.
#include <gtest/gtest.h>

#include "journal_sequence.h"
#include "tray_config.h"

namespace {

class TrayMenu : public TrayFixture {
 protected:
  int CountProcesses(const std::string& program) {
    int n = 0;
    auto state = device.State();
    for (const auto& p : state["processes"])
      if (p["program"] == program) ++n;
    return n;
  }
};

TEST_F(TrayMenu, ItemsAndPlaceFollowCloseItem) {
  struct Case {
    int32_t closeItem;
    std::vector<std::pair<int, std::string>> items;  // id, text ("-" for a separator)
    int offset;
  } cases[] = {
      {1, {{103, "About"}, {99, "-"}, {102, "Show Calc"}, {104, "Hide Calc"}, {99, "-"}, {101, "Close"}}, 122},
      {0, {{103, "About"}, {99, "-"}, {102, "Show Calc"}, {104, "Hide Calc"}}, 92},
      {2, {{103, "About"}, {99, "-"}, {102, "Show Calc"}, {104, "Hide Calc"}}, 92},
  };
  for (const Case& c : cases) {
    std::string path = "\\close" + std::to_string(c.closeItem) + ".tavro";
    WriteConfig(device, path, CalcConfig().CloseItem(c.closeItem));
    StartTray(device, path);
    int dialog = TrayDialog(device.State(), path)["hwnd"];
    uint64_t since = device.LastSeq();
    device.Must({"tap", std::to_string(dialog), "1"});
    device.WaitIdle();
    auto state = device.State();
    auto menu = state["menu"];
    ASSERT_FALSE(menu.is_null()) << c.closeItem;
    ASSERT_EQ(menu["items"].size(), c.items.size()) << c.closeItem;
    for (std::size_t i = 0; i < c.items.size(); ++i) {
      EXPECT_EQ(menu["items"][i]["id"], c.items[i].first);
      if (c.items[i].second == "-") EXPECT_EQ(menu["items"][i]["separator"], true);
      else EXPECT_EQ(menu["items"][i]["text"], c.items[i].second);
    }
    auto track = Calls(device, since, "TrackPopupMenuEx");
    ASSERT_EQ(track.size(), 1u);
    EXPECT_EQ(track[0]["args"]["x"], 240);
    EXPECT_EQ(track[0]["args"]["y"], 320 - c.offset);
    EXPECT_EQ(track[0]["args"]["flags"], 0x140);
    // Moved back onto the screen: at the right edge, above the taskbar.
    EXPECT_EQ(menu["x"].get<int>() + menu["width"].get<int>(), 240);
    EXPECT_LE(menu["y"].get<int>() + menu["height"].get<int>(), 320);
    device.Must({"menu", "dismiss"});
    device.WaitIdle();
  }
}

TEST_F(TrayMenu, AboutShowsTheThreeLines) {
  Start(CalcConfig());
  Tap();
  Pick(103);
  auto box = Box("About Calc");
  ASSERT_FALSE(box.is_null());
  EXPECT_EQ(box["kind"], "messagebox");
  EXPECT_EQ(box["body"], "Line one\r\nLine two\r\nLine three");
  ASSERT_EQ(box["buttons"].size(), 1u);
  device.Must({"button", std::to_string(box["hwnd"].get<int>()), "1"});
  device.WaitIdle();
  EXPECT_TRUE(Box("About Calc").is_null());
}

TEST_F(TrayMenu, AboutWithThreeEmptyLinesIsTwoLineBreaks) {
  Start(CalcConfig().AboutLine1(u"").AboutLine2(u"").AboutLine3(u""));
  Tap();
  Pick(103);
  EXPECT_EQ(Box("About Calc")["body"], "\r\n\r\n");
}

TEST_F(TrayMenu, CloseAsksAndOnlyYesQuits) {
  Start(CalcConfig());
  Tap();
  Pick(101);
  auto box = Box("Close Calc");
  ASSERT_FALSE(box.is_null());
  EXPECT_EQ(box["body"], "Really quit?");
  device.Must({"button", std::to_string(box["hwnd"].get<int>()), "7"});  // No
  device.WaitIdle();
  EXPECT_EQ(IconsOf(device.State(), hwnd).size(), 1u);
  EXPECT_FALSE(TrayDialog(device.State(), kPath).is_null());
  Tap();
  Pick(101);
  device.Must({"button", std::to_string(Box("Close Calc")["hwnd"].get<int>()), "6"});  // Yes
  EXPECT_EQ(device.WaitExit(pid), 0);
  EXPECT_TRUE(device.State()["icons"].empty());
}

TEST_F(TrayMenu, CloseWithoutConfirmationQuitsAtOnce) {
  Start(CalcConfig().CloseConfirm(2));
  Tap();
  Pick(101);
  EXPECT_EQ(device.WaitExit(pid), 0);
}

// Quitting from the menu: the icons go newest first, then the applet is asked to
// close and has closed before the tool ends.
TEST_F(TrayMenu, CloseFromTheMenuRemovesTheIconsThenClosesTheApplet) {
  Start(CalcConfig().CloseConfirm(0));
  EXPECT_EQ(Command(10), "1\n");  // a second icon
  int calc = device.Open("\\windows\\calc.exe");
  device.WaitIdle();
  int calcWindow = TestDevice::WindowByText(device.State(), "Calc")["hwnd"];
  Tap();
  uint64_t since = device.LastSeq();
  Pick(101);
  EXPECT_EQ(device.WaitExit(pid), 0);
  EXPECT_EQ(device.WaitExit(calc), 0);
  const ExpectedEntry quitting[] = {
      {"deliver", {.pid = pid, .msg = kDeviceDone, .wParam = 101}},  // the menu's answer: Close
      {"Shell_NotifyIcon", {.args = {{"action", NIM_DELETE}, {"uid", 2}}}},
      {"Shell_NotifyIcon", {.args = {{"action", NIM_DELETE}, {"uid", 1}}}},
      {"FindWindowW", {.args = {{"text", "Calc"}}}},
      {"SendMessageW", {.msg = WM_CLOSE, .args = {{"hwnd", calcWindow}}}},
      {"DestroyWindow", {.pid = pid}},
      // Its leaving and its exit the device may see in either order.
      {"disconnect", {.pid = pid, .flags = kOptional}},
      {"exit", {.pid = pid}},
      {"disconnect", {.pid = pid, .flags = kOptional}},
  };
  const auto slice = device.Journal(since);
  // Exact for every entry of the tool's; then, in the rows' own scope, for anyone's
  // icon calls, window look-ups and sends, which are the tool's alone.
  EXPECT_TRUE(JournalFollows(slice, quitting, {.pid = pid}));
  EXPECT_TRUE(JournalFollows(slice, quitting));
}

TEST_F(TrayMenu, TapsWhileABoxIsOpenOnlyBringItForward) {
  Start(CalcConfig());
  device.InstallProbe();
  struct Case {
    int item;
    const char* caption;
    int answer;  // how the box is answered at the end: OK, or No to the question
  } cases[] = {{103, "About Calc", 1}, {101, "Close Calc", 7}};
  for (const Case& c : cases) {
    Tap();
    Pick(c.item);
    int box = Box(c.caption)["hwnd"];
    int cover = device.Open("\\bin\\probe.exe", "window Cover");  // a window over the box
    device.WaitIdle();
    ASSERT_NE(device.State()["windows"][0]["hwnd"], box);
    for (const char* how : {"tap", "dbltap"}) {
      uint64_t since = device.LastSeq();
      Tap(how);
      auto state = device.State();
      EXPECT_TRUE(state["menu"].is_null()) << c.caption << " " << how;
      EXPECT_EQ(state["windows"][0]["hwnd"], box) << c.caption << " " << how;
      EXPECT_TRUE(Calls(device, since, "ShellExecuteEx").empty()) << c.caption << " " << how;
      auto brought = Calls(device, since, "BringWindowToTop");
      ASSERT_FALSE(brought.empty()) << c.caption << " " << how;
      EXPECT_EQ(brought[0]["args"]["hwnd"], box);
    }
    device.Must({"button", std::to_string(box), std::to_string(c.answer)});
    device.Must({"close", device.Hwnd("Cover")});
    EXPECT_EQ(device.WaitExit(cover), 0);
    device.WaitIdle();
  }
  EXPECT_EQ(IconsOf(device.State(), hwnd).size(), 1u);  // neither box quit the tool
}

TEST_F(TrayMenu, ShowBringsARunningAppletForward) {
  Start(CalcConfig());
  device.Open("\\windows\\calc.exe");
  device.WaitIdle();
  int calc = TestDevice::WindowByText(device.State(), "Calc")["hwnd"];
  for (const char* how : {"tap", "dbltap"}) {
    uint64_t since = device.LastSeq();
    Tap(how);
    if (std::string(how) == "tap") Pick(102);
    const ExpectedEntry forward[] = {
        {"BringWindowToTop", {.args = {{"hwnd", calc}}}},
        {"SetActiveWindow", {.args = {{"hwnd", calc}}}},
    };
    EXPECT_TRUE(JournalFollows(device.Journal(since), forward)) << how;
    EXPECT_TRUE(Calls(device, since, "ShellExecuteEx").empty()) << how;
    EXPECT_EQ(CountProcesses("\\windows\\calc.exe"), 1) << how;
    EXPECT_TRUE(device.State()["menu"].is_null()) << how;
  }
}

TEST_F(TrayMenu, ShowStartsTheAppletThroughTheShell) {
  Start(CalcConfig());
  for (const char* how : {"tap", "dbltap"}) {
    uint64_t since = device.LastSeq();
    Tap(how);
    if (std::string(how) == "tap") Pick(102);
    device.WaitWindow("Calc");
    auto started = Calls(device, since, "ShellExecuteEx");
    ASSERT_EQ(started.size(), 1u) << how;
    EXPECT_EQ(started[0]["args"]["file"], "\\windows\\calc.exe");
    EXPECT_EQ(started[0]["args"]["show"], 0);
    // Hide asks it to close.
    Tap();
    Pick(104);
    device.WaitGone("Calc");
  }
}

// A double tap is down, up, double click, up. The tool opens its menu on the
// down; the double click, handed over once the tool waits in that menu, closes it
// and shows the applet. Given whole, or as the web screen gives it (a tap at once,
// then the second half: before the tool has taken the tap, or with its menu open),
// the tool gets the same messages in the same order.
TEST_F(TrayMenu, ADoubleTapClosesTheMenuOfItsFirstTapAndShowsTheApplet) {
  Start(CalcConfig());
  const std::string icon = std::to_string(hwnd);
  struct Case {
    const char* how;
    std::vector<std::vector<std::string>> taps;
    bool menuBetween;  // the menu is open before the second half is given
  } cases[] = {
      {"dbltap", {{"dbltap", icon, "1"}}, false},
      {"tap, second half at once", {{"tap", icon, "1"}, {"dbltap", icon, "1", "--second"}}, false},
      {"tap, second half in the menu", {{"tap", icon, "1"}, {"dbltap", icon, "1", "--second"}}, true},
  };
  constexpr int64_t kTrayNotify = 0x464;
  const ExpectedEntry doubleTap[] = {
      {"deliver", {.pid = pid, .msg = kTrayNotify, .lParam = WM_LBUTTONDOWN}},
      {"TrackPopupMenuEx", {.pid = pid}},
      {"deliver", {.pid = pid, .msg = kTrayNotify, .lParam = WM_LBUTTONUP}},
      {"deliver", {.pid = pid, .msg = kDeviceDone, .wParam = 0}},  // the menu closed, nothing picked
      {"deliver", {.pid = pid, .msg = kTrayNotify, .lParam = WM_LBUTTONDBLCLK}},
      {"ShellExecuteEx", {.pid = pid, .args = {{"file", "\\windows\\calc.exe"}}}},
      {"deliver", {.pid = pid, .msg = kTrayNotify, .lParam = WM_LBUTTONUP}},
  };
  for (const Case& c : cases) {
    uint64_t since = device.LastSeq();
    for (std::size_t i = 0; i < c.taps.size(); ++i) {
      if (i > 0 && c.menuBetween) device.Must({"wait", "menu"});
      device.Must(c.taps[i]);
    }
    device.WaitWindow("Calc");
    device.WaitIdle();
    EXPECT_TRUE(JournalFollows(device.Journal(since), doubleTap)) << c.how;
    EXPECT_TRUE(device.State()["menu"].is_null()) << c.how;
    device.Must({"close", device.Hwnd("Calc")});
    device.WaitGone("Calc");
    device.WaitIdle();
  }
  // A second half is refused for an icon that is not there, as a tap is.
  EXPECT_EQ(device.Ctl({"dbltap", icon, "9", "--second"}).status, 1);
  EXPECT_EQ(device.Ctl({"dbltap", icon, "1", "--first"}).status, 2);
}

// Show of an applet that is not on the device starts nothing; the console says
// which program asked to open what, and why it could not be.
TEST_F(TrayMenu, ShowOfAMissingAppletSaysWhyOnTheConsole) {
  Start(CalcConfig().AppletPath(u"\\windows\\nothing.exe"));
  Tap();
  Pick(102);
  std::string line = "tavro-device: " + std::to_string(pid) +
                     " \\windows\\tavro.exe could not open \\windows\\nothing.exe: no such file on the device";
  EXPECT_NE(device.Log().find(line), std::string::npos) << device.Log();
}

TEST_F(TrayMenu, AnEmptyTitleNamesNoWindow) {
  Start(CalcConfig().Title(u""));
  device.StartProbe("window Untitled");
  // A window with an empty text, which an empty Title must not name.
  int untitled = TestDevice::WindowByText(device.State(), "Untitled")["hwnd"];
  device.Must({"send", std::to_string(untitled), "0x000C", "0", "0"});
  uint64_t since = device.LastSeq();
  Tap();
  Pick(102);  // Show always starts the applet
  device.WaitWindow("Calc");
  Tap();
  Pick(104);  // Hide closes nothing
  device.Must({"send", std::to_string(hwnd), "0x111", "2", "0"});
  EXPECT_EQ(device.WaitExit(pid), 0);
  EXPECT_EQ(Calls(device, since, "ShellExecuteEx").size(), 1u);
  // Hide reached the tool: its menus ended with Show, then Hide ...
  const ExpectedEntry picked[] = {
      {"deliver", {.pid = pid, .msg = kDeviceDone, .wParam = 102}},
      {"deliver", {.pid = pid, .msg = kDeviceDone, .wParam = 104}},
  };
  EXPECT_TRUE(JournalFollows(device.Journal(since), picked));
  // ... and no window was looked up, or closed, by the empty text.
  auto finds = Calls(device, since, "FindWindowW");
  EXPECT_FALSE(finds.empty());  // the taps' box lookups, by "About " and "Close "
  for (const auto& e : finds) EXPECT_NE(e["args"]["text"], "");
  for (const auto& e : Calls(device, since, "SendMessageW")) EXPECT_NE(e["pid"], pid);
  auto state = device.State();
  EXPECT_FALSE(TestDevice::WindowByText(state, "Calc").is_null());
  EXPECT_FALSE(TestDevice::WindowByText(state, "").is_null());
}

}  // namespace
