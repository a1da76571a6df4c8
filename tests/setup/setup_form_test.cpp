// The setup's form: what it shows of the default file, what Apply writes back, how
// it ends, the Close Item box and its two controls, and one setup at a time.
#include <climits>
#include <filesystem>

#include <gtest/gtest.h>

#include "icon_set.h"
#include "journal_sequence.h"
#include "setup_fixture.h"
#include "tray_config.h"

namespace {

using nlohmann::json;

const int kEdits[] = {IDC_APPLET, IDC_TITLE, IDC_ABOUT1, IDC_ABOUT2, IDC_ABOUT3, IDC_CLOSETEXT};

class SetupForm : public SetupFixture {};

TEST_F(SetupForm, WithoutAFileShowsTheDefaultsAndCreatesItEmpty) {
  std::filesystem::remove(device.HostPath(kPath));
  Open();
  EXPECT_EQ(std::filesystem::file_size(device.HostPath(kPath)), 0u);
  json window = TestDevice::WindowByText(device.State(), kSetupText);
  EXPECT_EQ(window["visible"], true);
  EXPECT_EQ(window["rect"], json::array({0, 0, 240, 320}));  // the whole screen
  EXPECT_EQ(Control(IDC_CLOSEITEM)["checked"], BST_CHECKED);
  EXPECT_EQ(Control(IDC_CLOSEITEM)["enabled"], true);
  EXPECT_EQ(Control(IDC_CLOSECONFIRM)["checked"], BST_UNCHECKED);
  EXPECT_EQ(Control(IDC_CLOSECONFIRM)["enabled"], true);
  EXPECT_EQ(Control(IDC_CLOSETEXT)["enabled"], true);
  for (int id : kEdits) EXPECT_EQ(Control(id)["text"], "") << id;
  json list = Control(IDC_ICONLIST);
  EXPECT_EQ(list["selected"], -1);
  ASSERT_EQ(list["items"].size(), static_cast<std::size_t>(kIconCount));
  for (int row = 0; row < kIconCount; ++row)
    EXPECT_EQ(list["items"][row], ToUtf8(kIconNames[row])) << row;
}

TEST_F(SetupForm, ShowsEveryFieldOfTheFileButTheSpareText) {
  WriteConfig(device, kPath,
              SetupRecord()
                  .SpareText(u"Spare only")
                  .AppletPath(u"\\windows\\calc.exe")
                  .Title(u"Calc")
                  .AboutLine1(u"One")
                  .AboutLine2(u"Two")
                  .AboutLine3(u"Three")
                  .CloseItem(1)
                  .IconIndex(5)  // "Glass"
                  .CloseConfirm(1)
                  .CloseText(u"Quit?"));
  Open();
  EXPECT_EQ(Control(IDC_APPLET)["text"], "\\windows\\calc.exe");
  EXPECT_EQ(Control(IDC_TITLE)["text"], "Calc");
  EXPECT_EQ(Control(IDC_ABOUT1)["text"], "One");
  EXPECT_EQ(Control(IDC_ABOUT2)["text"], "Two");
  EXPECT_EQ(Control(IDC_ABOUT3)["text"], "Three");
  EXPECT_EQ(Control(IDC_CLOSETEXT)["text"], "Quit?");
  EXPECT_EQ(Control(IDC_CLOSEITEM)["checked"], BST_CHECKED);
  EXPECT_EQ(Control(IDC_CLOSECONFIRM)["checked"], BST_CHECKED);
  EXPECT_EQ(Control(IDC_ICONLIST)["selected"], 4);
  const json window = TestDevice::WindowByText(device.State(), kSetupText);
  for (const json& c : window["controls"])
    EXPECT_EQ(c["text"].get<std::string>().find("Spare"), std::string::npos) << c["id"];
}

// A field the file fills to its end has no terminator: the box shows the field
// and nothing of the next one.
TEST_F(SetupForm, ATextWithoutTerminatorShowsUpToItsFieldsEnd) {
  WriteConfig(device, kPath,
              SetupRecord()
                  .Title(std::u16string(kConfigTitleChars, u'T'))
                  .AboutLine1(u"Next field")
                  .AboutLine3(std::u16string(kConfigTextChars, u'L')));
  Open();
  EXPECT_EQ(Control(IDC_TITLE)["text"], std::string(kConfigTitleChars, 'T'));
  EXPECT_EQ(Control(IDC_ABOUT3)["text"], std::string(kConfigTextChars, 'L'));
}

TEST_F(SetupForm, ApplyWritesEveryFieldOfTheFormAndStaysOpen) {
  std::filesystem::remove(device.HostPath(kPath));
  Open();
  Type(IDC_APPLET, "\\panelshow.app");
  Type(IDC_TITLE, "Keys");
  Type(IDC_ABOUT1, "First line");
  Type(IDC_ABOUT2, "Second line");
  Type(IDC_ABOUT3, "Third line");
  Type(IDC_CLOSETEXT, "Really?");
  Click(IDC_CLOSECONFIRM);
  Select(6);  // "Watch"
  Click(IDC_APPLY);
  const ConfigRecord w = Written();
  EXPECT_EQ(FieldText(w.AppletPath), "\\panelshow.app");
  EXPECT_EQ(FieldText(w.Title), "Keys");
  EXPECT_EQ(FieldText(w.AboutLine1), "First line");
  EXPECT_EQ(FieldText(w.AboutLine2), "Second line");
  EXPECT_EQ(FieldText(w.AboutLine3), "Third line");
  EXPECT_EQ(FieldText(w.CloseText), "Really?");
  EXPECT_EQ(FieldText(w.SpareText), "Really?");
  EXPECT_EQ(w.CloseItem, 1);
  EXPECT_EQ(w.CloseConfirm, 1);
  EXPECT_EQ(w.IconIndex, 7);
  EXPECT_FALSE(TestDevice::WindowByText(device.State(), kSetupText).is_null());
}

// Row r stands for IconIndex r + 1; every other value opens with no row, and the
// next Apply writes 0.
TEST_F(SetupForm, TheIconListStandsForIconIndex) {
  struct Case {
    int32_t inFile;
    int row;
    int32_t written;
  } cases[] = {
      {0, -1, 0}, {1, 0, 1}, {13, 12, 13}, {14, -1, 0}, {-1, -1, 0}, {INT32_MIN, -1, 0}, {INT32_MAX, -1, 0},
  };
  for (const Case& c : cases) {
    WriteConfig(device, kPath, SetupRecord().IconIndex(c.inFile));
    Open();
    EXPECT_EQ(Control(IDC_ICONLIST)["selected"], c.row) << c.inFile;
    Click(IDC_OKBTN);
    EXPECT_EQ(device.WaitExit(pid), 0);
    EXPECT_EQ(Written().IconIndex, c.written) << c.inFile;
  }
  // And the rows chosen in the form: none, the first, "Triangle" the last.
  for (const auto& [row, written] : {std::pair{-1, 0}, std::pair{0, 1}, std::pair{12, 13}}) {
    Open();
    Select(row);
    Click(IDC_APPLY);
    EXPECT_EQ(Written().IconIndex, written) << row;
    Click(IDC_CANCELBTN);
    EXPECT_EQ(device.WaitExit(pid), 0);
  }
}

TEST_F(SetupForm, LongerTextsAreStoredCutToTheirFields) {
  Open();
  Type(IDC_TITLE, std::string(45, 't'));
  Type(IDC_APPLET, std::string(90, 'a'));
  Type(IDC_CLOSETEXT, std::string(85, 'q'));
  Click(IDC_APPLY);
  const ConfigRecord w = Written();
  EXPECT_EQ(FieldText(w.Title), std::string(39, 't'));
  EXPECT_EQ(FieldText(w.AppletPath), std::string(79, 'a'));
  EXPECT_EQ(FieldText(w.CloseText), std::string(79, 'q'));
  EXPECT_EQ(FieldText(w.SpareText), std::string(79, 'q'));
}

// Only OK, Apply and Apply+Test write; every way out but OK leaves the file as
// the last Apply wrote it, and Enter, having no row, does nothing at all.
TEST_F(SetupForm, OnlyOkWritesOnTheWayOut) {
  struct Case {
    const char* what;
    std::vector<std::string> words;  // the ctl command, after which the form's number goes in
    bool ends;
    const char* title;  // in the file afterwards
  } cases[] = {
      {"Cancel", {"button", "", std::to_string(IDC_CANCELBTN)}, true, "Applied"},
      {"Esc", {"key", "", "esc"}, true, "Applied"},
      {"close request", {"close", ""}, true, "Applied"},
      {"Enter", {"key", "", "enter"}, false, "Applied"},
      {"OK", {"button", "", std::to_string(IDC_OKBTN)}, true, "Typed"},
  };
  for (Case& c : cases) {
    Open();
    Type(IDC_TITLE, "Applied");
    Click(IDC_APPLY);
    Type(IDC_TITLE, "Typed");
    c.words[1] = form;
    device.Must(c.words);
    device.WaitIdle();
    const bool open = !TestDevice::WindowByText(device.State(), kSetupText).is_null();
    EXPECT_EQ(open, !c.ends) << c.what;
    EXPECT_EQ(FieldText(Written().Title), c.title) << c.what;
    if (open) Click(IDC_CANCELBTN);
    EXPECT_EQ(device.WaitExit(pid), 0) << c.what;
  }
}

TEST_F(SetupForm, CloseItemEnablesTheCloseQuestionAndApplyKeepsItsState) {
  std::filesystem::remove(device.HostPath(kPath));
  Open();
  Click(IDC_CLOSECONFIRM);
  Type(IDC_CLOSETEXT, "Sure?");
  Click(IDC_CLOSEITEM);
  EXPECT_EQ(Control(IDC_CLOSEITEM)["checked"], BST_UNCHECKED);
  EXPECT_EQ(Control(IDC_CLOSECONFIRM)["enabled"], false);
  EXPECT_EQ(Control(IDC_CLOSETEXT)["enabled"], false);
  Click(IDC_APPLY);
  ConfigRecord w = Written();
  EXPECT_EQ(w.CloseItem, 0);
  EXPECT_EQ(w.CloseConfirm, 1);
  EXPECT_EQ(FieldText(w.CloseText), "Sure?");
  EXPECT_EQ(FieldText(w.SpareText), "Sure?");
  Click(IDC_CLOSEITEM);
  EXPECT_EQ(Control(IDC_CLOSECONFIRM)["enabled"], true);
  EXPECT_EQ(Control(IDC_CLOSETEXT)["enabled"], true);
  // Close Msg. itself enables or disables nothing.
  Click(IDC_CLOSECONFIRM);
  EXPECT_EQ(Control(IDC_CLOSECONFIRM)["checked"], BST_UNCHECKED);
  EXPECT_EQ(Control(IDC_CLOSETEXT)["enabled"], true);
}

TEST_F(SetupForm, AFileWithoutCloseItemOpensWithTheCloseQuestionDisabled) {
  WriteConfig(device, kPath, SetupRecord().CloseItem(0).CloseConfirm(1));
  Open();
  EXPECT_EQ(Control(IDC_CLOSEITEM)["checked"], BST_UNCHECKED);
  EXPECT_EQ(Control(IDC_CLOSECONFIRM)["checked"], BST_CHECKED);
  EXPECT_EQ(Control(IDC_CLOSECONFIRM)["enabled"], false);
  EXPECT_EQ(Control(IDC_CLOSETEXT)["enabled"], false);
}

// The two boxes are two-state: a value in the file beyond 0 and 1 opens them
// checked, as any non-zero check does, the close question enabled with Close
// Item, and the next Apply writes 1.
TEST_F(SetupForm, ACheckValueBeyondOneInTheFileOpensTheBoxChecked) {
  for (int32_t inFile : {2, -1, INT32_MIN}) {
    ConfigRecord r;
    SetSetupDefaults(&r);
    r.CloseItem = inFile;
    r.CloseConfirm = inFile;
    WriteConfig(device, kPath, r);
    Open();
    EXPECT_EQ(Control(IDC_CLOSEITEM)["checked"], BST_CHECKED) << inFile;
    EXPECT_EQ(Control(IDC_CLOSECONFIRM)["checked"], BST_CHECKED) << inFile;
    EXPECT_EQ(Control(IDC_CLOSETEXT)["enabled"], true) << inFile;
    Click(IDC_OKBTN);
    EXPECT_EQ(device.WaitExit(pid), 0);
    EXPECT_EQ(Written().CloseItem, 1) << inFile;
    EXPECT_EQ(Written().CloseConfirm, 1) << inFile;
  }
}

// A second start finds the form by its text, brings it in front of the window
// that covers it and ends, touching neither the file nor the screen otherwise.
TEST_F(SetupForm, ASecondStartBringsTheFirstForwardAndEnds) {
  Open();
  device.StartProbe("window Cover");
  ASSERT_NE(device.State()["windows"][0]["text"], kSetupText);
  const int formHwnd = std::stoi(form);
  uint64_t since = device.LastSeq();
  int second = device.Open("\\windows\\tavro-setup.exe");
  EXPECT_EQ(device.WaitExit(second), 0);
  device.WaitIdle();
  const ExpectedEntry secondStart[] = {
      {"start"},
      {"connect"},
      {"FindWindowW", {.result = formHwnd, .args = {{"text", kSetupText}}}},
      {"BringWindowToTop", {.args = {{"hwnd", formHwnd}}}},
      {"SetActiveWindow", {.args = {{"hwnd", formHwnd}}}},
      {"disconnect", {.flags = kOptional}},
      {"exit"},
      {"disconnect", {.flags = kOptional}},
  };
  EXPECT_TRUE(JournalFollows(device.Journal(since), secondStart, {.pid = second}));
  json state = device.State();
  EXPECT_EQ(state["windows"][0]["hwnd"], formHwnd);
  int forms = 0;
  for (const json& w : state["windows"]) forms += w["text"] == kSetupText;
  EXPECT_EQ(forms, 1);
}

}  // namespace
