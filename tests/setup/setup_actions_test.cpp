// The setup's buttons that reach beyond the form: Apply+Test restarts the tray
// tool for the default file on the new settings, Close Test stops it, "..." picks
// the applet with the file picker, and "?" opens the help page in the viewer.
#include <chrono>
#include <csignal>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "journal_sequence.h"
#include "setup_fixture.h"
#include "tray_config.h"

namespace {

using nlohmann::json;

const char* kTestCaption = "TAVRO-Setup [Test]";
const char* kTestWarning =
    "First I will Close  the old Instance!\nIf You see 2 Icon in Taskbar please wait a little while!";
const char* kCloseTestCaption = "TAVRO-Setup [Cose Test]";
const char* kOther = "\\other.tavro";
const char* kTray = "\\windows\\tavro.exe";

class SetupActions : public SetupFixture {
 protected:
  // The picture a tray tool shows for `iconIndex`: from a tool started for it on
  // a file of its own, and closed again.
  json PictureFor(int32_t iconIndex) {
    const std::string path = "\\picture" + std::to_string(iconIndex) + ".tavro";
    WriteConfig(device, path, CalcConfig().IconIndex(iconIndex));
    int tray = StartTray(device, path);
    json state = device.State();
    const int hwnd = TrayDialog(state, path)["hwnd"];
    json picture = IconsOf(state, hwnd).at(0)["picture"];
    device.Must({"close", std::to_string(hwnd)});
    EXPECT_EQ(device.WaitExit(tray), 0);
    return picture;
  }

  // The tray tools that run, by process.
  std::vector<json> Trays() const {
    std::vector<json> trays;
    const json state = device.State();
    for (const json& p : state["processes"])
      if (p["program"] == kTray) trays.push_back(p);
    return trays;
  }

  // Clicks Apply+Test after choosing "Triangle" and a new title, the settings
  // every restart below must show.
  void ApplyTest() {
    Select(12);
    Type(IDC_TITLE, "Tested");
    Click(IDC_APPLYTEST);
  }

  // Exactly one tray tool runs for the default file, started by the setup through
  // the file's association, and it shows the new settings.
  void ExpectOneToolOnTheNewSettings(const json& triangle) {
    device.WaitWindow(kPath);
    device.WaitIdle();
    EXPECT_EQ(FieldText(Written().Title), "Tested");
    json state = device.State();
    int dialogs = 0;
    for (const json& w : state["windows"]) dialogs += w["text"] == kPath;
    EXPECT_EQ(dialogs, 1);
    const json dialog = TrayDialog(state, kPath);
    ASSERT_FALSE(dialog.is_null());
    const auto icons = IconsOf(state, dialog["hwnd"]);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]["picture"], triangle);
    int forDefault = 0;
    for (const json& p : Trays()) forDefault += p["cmdline"] == kPath;
    EXPECT_EQ(forDefault, 1);
  }
};

TEST_F(SetupActions, ApplyTestWarnsOnceThenRestartsTheRunningToolOnTheNewSettings) {
  const json triangle = PictureFor(13);
  WriteConfig(device, kPath, CalcConfig());  // "Logo"
  const int old = StartTray(device);
  const int oldHwnd = TrayDialog(device.State(), kPath)["hwnd"];
  Open();
  const uint64_t since = device.LastSeq();
  ApplyTest();
  // The file is written before the warning; the old tool runs until it is answered.
  const json box = TestDevice::WindowByText(device.State(), kTestCaption);
  ASSERT_FALSE(box.is_null());
  EXPECT_EQ(box["kind"], "messagebox");
  EXPECT_EQ(box["body"], kTestWarning);
  ASSERT_EQ(box["buttons"].size(), 1u);
  EXPECT_EQ(FieldText(Written().Title), "Tested");
  EXPECT_FALSE(TrayDialog(device.State(), kPath).is_null());
  device.Must({"button", std::to_string(box["hwnd"].get<int>()), std::to_string(IDOK)});
  EXPECT_EQ(device.WaitExit(old), 0);
  ExpectOneToolOnTheNewSettings(triangle);

  // One warning, one close request, and the new tool started only once the old
  // one's window had gone.
  const int formHwnd = std::stoi(form);
  const ExpectedEntry restart[] = {
      {"MessageBoxW", {.pid = pid, .args = {{"hwnd", formHwnd}, {"caption", kTestCaption}, {"type", MB_OK}}}},
      {"SendMessageW", {.pid = pid, .msg = WM_CLOSE, .args = {{"hwnd", oldHwnd}}}},
      {"DestroyWindow", {.pid = old, .args = {{"hwnd", oldHwnd}}}},
      {"start", {.args = {{"program", kTray}, {"cmdline", kPath}}}},
      {"ShellExecuteEx", {.pid = pid, .args = {{"file", kPath}}}},
  };
  const auto slice = device.Journal(since);
  EXPECT_TRUE(JournalFollows(slice, restart));
  // The setup's looks for the old tool after the close request: all find it but
  // the last, and the start follows that last one.
  std::vector<json> looks;
  bool sent = false;
  for (const json& e : slice) {
    if (e["pid"] != pid) continue;
    if (e["call"] == "SendMessageW" && e["args"]["msg"] == WM_CLOSE) sent = true;
    if (sent && e["call"] == "FindWindowW") looks.push_back(e);
    if (e["call"] == "ShellExecuteEx") break;
  }
  ASSERT_FALSE(looks.empty());
  for (std::size_t i = 0; i + 1 < looks.size(); ++i) EXPECT_EQ(looks[i]["result"], oldHwnd) << i;
  EXPECT_EQ(looks.back()["result"], 0);
}

// A tool whose applet is the setup itself closes the form as it quits, with a
// WM_CLOSE it sends while the setup waits for its window to go: the setup answers
// it between its looks, the old tool ends, the new one starts, and then the form
// ends as the close request asks. The close request may come while the setup
// sleeps between two looks: the device hands it over once the setup sends again.
TEST_F(SetupActions, ApplyTestWithTheSetupAsTheToolsAppletEndsTheFormAndStartsTheTool) {
  const json triangle = PictureFor(13);
  WriteConfig(device, kPath, CalcConfig().AppletPath(u"\\windows\\tavro-setup.exe").Title(u"TAVRO-Setup"));
  const int old = StartTray(device);
  Open();
  Select(12);
  Click(IDC_APPLYTEST);
  const json box = TestDevice::WindowByText(device.State(), kTestCaption);
  ASSERT_FALSE(box.is_null());
  device.Must({"button", std::to_string(box["hwnd"].get<int>()), std::to_string(IDOK)});
  EXPECT_EQ(device.WaitExit(old), 0);
  EXPECT_EQ(device.WaitExit(pid), 0);
  device.WaitWindow(kPath);
  device.WaitIdle();
  const json dialog = TrayDialog(device.State(), kPath);
  ASSERT_FALSE(dialog.is_null());
  EXPECT_EQ(IconsOf(device.State(), dialog["hwnd"]).at(0)["picture"], triangle);
  EXPECT_EQ(Trays().size(), 1u);
}

// A window that takes the default file's path as its text and refuses WM_CLOSE
// keeps Apply+Test waiting, with no time limit: the setup looks again and again,
// less and less often, and starts nothing. A person ends that program from the
// device's list of running programs; its window goes, the setup's next look finds
// none, and the new tool starts on the new settings.
TEST_F(SetupActions, ApplyTestWaitsForARefusingWindowUntilAPersonEndsItsProgram) {
  const json triangle = PictureFor(13);
  device.InstallProbe();
  const int squatter = device.StartProbe(std::string("window ") + kPath + " refuse-close");
  device.WaitWindow(kPath);
  const int squatterHwnd = TestDevice::WindowByText(device.State(), kPath)["hwnd"];
  Open();
  const uint64_t since = device.LastSeq();
  ApplyTest();
  const json box = TestDevice::WindowByText(device.State(), kTestCaption);
  ASSERT_FALSE(box.is_null());
  device.Must({"button", std::to_string(box["hwnd"].get<int>()), std::to_string(IDOK)});

  // Past the looks that only yield, into the paused ones: the window is there
  // still, the setup keeps looking and has started nothing.
  auto nulls = [&] {
    int n = 0;
    for (const json& e : device.Journal(since))
      n += e["pid"] == pid && e["call"] == "SendMessageW" && e["args"]["msg"] == WM_NULL;
    return n;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (nulls() < 40) ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the setup stopped looking";
  EXPECT_EQ(TestDevice::WindowByText(device.State(), kPath)["hwnd"], squatterHwnd);
  EXPECT_TRUE(JournalFollows(device.Journal(since), {}, {.call = "ShellExecuteEx"}));

  device.Must({"end", std::to_string(squatter)});
  EXPECT_EQ(device.WaitExit(squatter), 128 + SIGTERM);
  ExpectOneToolOnTheNewSettings(triangle);
  EXPECT_FALSE(Control(IDC_APPLYTEST).is_null()) << "the form runs on";
}

// With no tool for the default file there is nothing to warn about or close: the
// setup writes the file and starts one.
TEST_F(SetupActions, ApplyTestWithNoToolRunningStartsOneWithoutAWarning) {
  const json triangle = PictureFor(13);
  Open();
  const uint64_t since = device.LastSeq();
  ApplyTest();
  ExpectOneToolOnTheNewSettings(triangle);
  const auto slice = device.Journal(since);
  EXPECT_TRUE(JournalFollows(slice, {}, {.call = "MessageBoxW"}));
  EXPECT_TRUE(JournalFollows(slice, {}, {.call = "SendMessageW", .msg = WM_CLOSE}));
}

// A tool for another file is no tool for the default one: it is neither warned
// about nor closed, and runs on beside the new one.
TEST_F(SetupActions, ApplyTestLeavesAToolForAnotherFileAloneAndStartsOneForTheDefault) {
  const json triangle = PictureFor(13);
  WriteConfig(device, kOther, CalcConfig());
  const int other = StartTray(device, kOther);
  const int otherHwnd = TrayDialog(device.State(), kOther)["hwnd"];
  Open();
  const uint64_t since = device.LastSeq();
  ApplyTest();
  ExpectOneToolOnTheNewSettings(triangle);
  const auto slice = device.Journal(since);
  EXPECT_TRUE(JournalFollows(slice, {}, {.call = "MessageBoxW"}));
  EXPECT_TRUE(JournalFollows(slice, {}, {.call = "deliver", .pid = other}));
  const json state = device.State();
  ASSERT_FALSE(TrayDialog(state, kOther).is_null());
  EXPECT_EQ(TrayDialog(state, kOther)["hwnd"], otherHwnd);
  EXPECT_EQ(IconsOf(state, otherHwnd).size(), 1u);
}

TEST_F(SetupActions, CloseTestClosesOnlyTheToolForTheDefaultFileElseSaysNoneIsOpen) {
  WriteConfig(device, kPath, CalcConfig());
  WriteConfig(device, kOther, CalcConfig());
  const int mine = StartTray(device);
  const int other = StartTray(device, kOther);
  Open();
  const uint64_t since = device.LastSeq();
  Click(IDC_CLOSETEST);
  EXPECT_EQ(device.WaitExit(mine), 0);
  device.WaitIdle();
  json state = device.State();
  EXPECT_TRUE(TrayDialog(state, kPath).is_null());
  EXPECT_FALSE(TrayDialog(state, kOther).is_null());
  EXPECT_TRUE(WindowOfKind("messagebox").is_null());
  EXPECT_TRUE(JournalFollows(device.Journal(since), {}, {.call = "deliver", .pid = other}));

  // Now none runs for the default file: the notice, whose answer changes nothing.
  Click(IDC_CLOSETEST);
  const json box = TestDevice::WindowByText(device.State(), kCloseTestCaption);
  ASSERT_FALSE(box.is_null());
  EXPECT_EQ(box["body"], "No TAVRO open!");
  ASSERT_EQ(box["buttons"].size(), 2u);  // OK and Cancel
  EXPECT_EQ(box["buttons"][0]["id"], IDOK);
  EXPECT_EQ(box["buttons"][1]["id"], IDCANCEL);
  device.Must({"button", std::to_string(box["hwnd"].get<int>()), std::to_string(IDCANCEL)});
  device.WaitIdle();
  state = device.State();
  EXPECT_TRUE(TestDevice::WindowByText(state, kCloseTestCaption).is_null());
  EXPECT_FALSE(TestDevice::WindowByText(state, kSetupText).is_null());
  EXPECT_FALSE(TrayDialog(state, kOther).is_null());
}

// The picker starts in the root and lists its folders and its ".app" files; what
// it gives goes into the applet's box, and only there.
TEST_F(SetupActions, ThePickerFillsTheAppletBoxOnlyAndACancelLeavesIt) {
  std::ofstream(device.HostPath("\\notes.txt")) << "not an applet";
  Open();
  Type(IDC_APPLET, "\\windows\\calc.exe");
  Click(IDC_APPLY);
  const std::string applied = FileBytes();

  Click(IDC_BROWSE);
  json picker = WindowOfKind("picker");
  ASSERT_FALSE(picker.is_null());
  EXPECT_EQ(picker["picker"]["folder"], "\\");
  EXPECT_EQ(picker["picker"]["filter"], (json{{"description", "PC-Apps"}, {"pattern", "*.app"}}));
  std::set<std::string> files;
  for (const json& entry : picker["picker"]["entries"])
    if (!entry["folder"].get<bool>()) files.insert(entry["name"]);
  EXPECT_EQ(files, (std::set<std::string>{"panelhide.app", "panelshow.app"}));
  device.Must({"pick", "cancel"});
  device.WaitIdle();
  EXPECT_TRUE(WindowOfKind("picker").is_null());
  EXPECT_EQ(Control(IDC_APPLET)["text"], "\\windows\\calc.exe");

  Click(IDC_BROWSE);
  device.Must({"pick", "\\panelshow.app"});
  device.WaitIdle();
  EXPECT_TRUE(WindowOfKind("picker").is_null());
  EXPECT_EQ(Control(IDC_APPLET)["text"], "\\panelshow.app");
  EXPECT_EQ(FileBytes(), applied);  // not written
  Click(IDC_APPLY);
  EXPECT_EQ(FieldText(Written().AppletPath), "\\panelshow.app");
}

TEST_F(SetupActions, HelpOpensTheViewerOnTheHelpPage) {
  Open();
  const uint64_t since = device.LastSeq();
  Click(IDC_HELPBTN);
  const ExpectedEntry help[] = {
      {"CreateProcessW",
       {.pid = pid, .args = {{"program", "\\windows\\peghelp.exe"}, {"cmdline", "\\windows\\tavro.htm"}}}},
  };
  EXPECT_TRUE(JournalFollows(device.Journal(since), help));
  const json viewer = WindowOfKind("viewer");
  ASSERT_FALSE(viewer.is_null());
  EXPECT_EQ(viewer["text"], "Tavro Setup Help");
  EXPECT_FALSE(TestDevice::WindowByText(device.State(), kSetupText).is_null());
}

// The page explains every field and button of the form, and is plain: nothing
// runs in it and nothing comes from elsewhere.
TEST(SetupHelpPage, ExplainsEveryFieldAndButtonAndIsPlain) {
  TestDevice device;
  std::ifstream in(device.HostPath("\\windows\\tavro.htm"));
  std::stringstream page;
  page << in.rdbuf();
  const std::string text = page.str();
  for (const char* label : {"<b>Applett File</b>", "<b>...</b>", "<b>Title</b>", "<b>Icon</b>",
                            "<b>Aboutboxtext</b>", "<b>Close Item</b>", "<b>Close Msg.</b>", "<b>OK</b>",
                            "<b>Apply</b>", "<b>Apply+Test</b>", "<b>Close Test</b>", "<b>Cancel</b>",
                            "<b>?</b>"})
    EXPECT_NE(text.find(label), std::string::npos) << label;
  for (const char* banned : {"<script", "http:", "https:", "src=", "<link", "<iframe", "<img"})
    EXPECT_EQ(text.find(banned), std::string::npos) << banned;
}

}  // namespace
