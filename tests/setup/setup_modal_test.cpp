// The setup's form takes no input while one of its modal windows is open: the
// Apply+Test warning, the "No TAVRO open!" notice and the file picker each disable
// the form until they end. So Apply+Test cannot be pressed a second time under its
// warning, Apply cannot save inside the picker, and Cancel under the warning does
// nothing.
#include <gtest/gtest.h>

#include "journal_sequence.h"
#include "setup_fixture.h"
#include "tray_config.h"

namespace {

using nlohmann::json;

class SetupModal : public SetupFixture {
 protected:
  bool FormEnabled() const { return TestDevice::WindowByText(device.State(), kSetupText)["enabled"]; }

  // Opens the modal window with the form's button `opener`, checks that every
  // press, word and close given to the form is refused and changes nothing, ends
  // the window with `end` ("MODAL" stands for its number), and checks the form is
  // enabled again, in the journal's order.
  void ExpectTheFormWaitsFor(int opener, const char* call, const std::string& caption,
                             const std::vector<std::string>& end) {
    const uint64_t since = device.LastSeq();
    Click(opener);
    const std::string modal = device.Hwnd(caption);
    EXPECT_FALSE(FormEnabled());

    const std::string saved = FileBytes();
    const uint64_t pressed = device.LastSeq();
    const std::vector<std::vector<std::string>> presses = {
        {"button", form, std::to_string(IDC_APPLYTEST)}, {"button", form, std::to_string(IDC_APPLY)},
        {"button", form, std::to_string(IDC_CANCELBTN)}, {"button", form, std::to_string(IDC_OKBTN)},
        {"button", form, std::to_string(IDC_BROWSE)},    {"type", form, std::to_string(IDC_TITLE), "Twice"},
        {"select", form, std::to_string(IDC_ICONLIST), "0"}, {"close", form},
        {"key", form, "esc"},
    };
    for (const auto& words : presses) {
      CommandResult r = device.Ctl(words);
      EXPECT_EQ(r.status, 1) << words[0] << " " << words[2 % words.size()];
      EXPECT_NE(r.err.find("\"" + caption + "\""), std::string::npos) << r.err;
    }
    device.WaitIdle();
    // Nothing reached the setup: no second box or picker, no save.
    EXPECT_TRUE(JournalFollows(device.Journal(pressed), {}, {.pid = pid}));
    EXPECT_EQ(FileBytes(), saved);

    std::vector<std::string> words = end;
    for (std::string& w : words)
      if (w == "MODAL") w = modal;
    device.Must(words);
    device.WaitIdle();
    EXPECT_TRUE(FormEnabled());
    const int formHwnd = std::stoi(form);
    const ExpectedEntry lifetime[] = {
        {call, {.pid = pid, .args = {{"hwnd", formHwnd}}}},
        {"EnableWindow", {.pid = pid, .args = {{"hwnd", formHwnd}, {"enable", false}}}},
        {"deliver", {.pid = pid, .msg = WM_ENABLE, .flags = kSent, .wParam = 0}},
        {"EnableWindow", {.pid = pid, .args = {{"hwnd", formHwnd}, {"enable", true}}}},
        {"deliver", {.pid = pid, .msg = WM_ENABLE, .flags = kSent, .wParam = 1}},
        {"deliver", {.pid = pid, .msg = kDeviceDone}},  // the call returns
    };
    EXPECT_TRUE(JournalFollows(device.Journal(since), lifetime));
  }
};

TEST_F(SetupModal, TheApplyTestWarningDisablesTheFormUntilItIsAnswered) {
  WriteConfig(device, kPath, CalcConfig());
  const int old = StartTray(device);
  Open();
  ExpectTheFormWaitsFor(IDC_APPLYTEST, "MessageBoxW", "TAVRO-Setup [Test]", {"button", "MODAL", "1"});
  EXPECT_EQ(device.WaitExit(old), 0);
  device.WaitWindow(kPath);
  // One restart, and the setup goes on.
  const auto slice = device.Journal();
  int warnings = 0, starts = 0;
  for (const json& e : slice) {
    warnings += e["call"] == "MessageBoxW";
    starts += e["call"] == "ShellExecuteEx";
  }
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(TestDevice::WindowByText(device.State(), kSetupText).is_null());
}

TEST_F(SetupModal, TheNoToolNoticeDisablesTheFormUntilItIsAnswered) {
  Open();
  ExpectTheFormWaitsFor(IDC_CLOSETEST, "MessageBoxW", "TAVRO-Setup [Cose Test]", {"button", "MODAL", "2"});
  EXPECT_FALSE(TestDevice::WindowByText(device.State(), kSetupText).is_null());
}

TEST_F(SetupModal, TheFilePickerDisablesTheFormUntilItEnds) {
  Open();
  ExpectTheFormWaitsFor(IDC_BROWSE, "GetOpenFileNameW", "Open", {"pick", "cancel"});
  Click(IDC_BROWSE);
  device.Must({"pick", "\\panelshow.app"});
  device.WaitIdle();
  EXPECT_TRUE(FormEnabled());
  EXPECT_EQ(Control(IDC_APPLET)["text"], "\\panelshow.app");
}

}  // namespace
