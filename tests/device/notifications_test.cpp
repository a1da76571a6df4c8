// What the standard controls tell their dialog, as the platform's do: an edit box
// whose text is replaced by any means sends EN_UPDATE then EN_CHANGE, and whoever
// set the text has its answer only once the dialog has handled both; a person's
// click or pick sends BN_CLICKED or LBN_SELCHANGE; a program's own changes of a
// check or a selection send nothing.
#include <gtest/gtest.h>

#include "device_fixture.h"
#include "journal_sequence.h"
#include "platform.h"
#include "probe_messages.h"

namespace {

using nlohmann::json;

constexpr int kEdit = 100, kCheck = 101, kList = 102;

class Notifications : public ::testing::Test {
 protected:
  void SetUp() override {
    pid = device.StartProbe("window Form");
    form = device.Hwnd("Form");
    edit = Control(kEdit)["hwnd"];
  }
  json Control(int id) const {
    const json window = TestDevice::WindowByText(device.State(), "Form");
    for (const json& c : window["controls"])
      if (c["id"] == id) return c;
    return nullptr;
  }
  // The rows of the two notifications of the edit box, handed over as `flags` says.
  std::vector<ExpectedEntry> EditNotifies(unsigned flags) const {
    return {{"deliver", {.pid = pid, .msg = WM_COMMAND, .flags = flags, .wParam = MAKEWPARAM(kEdit, EN_UPDATE),
                         .lParam = edit}},
            {"deliver", {.pid = pid, .msg = WM_COMMAND, .flags = flags, .wParam = MAKEWPARAM(kEdit, EN_CHANGE),
                         .lParam = edit}}};
  }

  TestDevice device;
  int pid = 0;
  std::string form;
  int64_t edit = 0;
};

// Every way a text reaches the box: the notifications come in the platform's
// order, once each, and the setter's call returns after them with its result.
TEST_F(Notifications, AnEditBoxTellsItsDialogOfEveryNewText) {
  device.InstallProbe();
  struct Way {
    const char* what;
    std::vector<std::string> ctl;  // the ctl command, or empty for the probe's `settext`
    std::string output;            // what it prints
    unsigned flags;                // how the notifications are handed over
    ExpectedEntry returned;        // the setter's call, once it returned
    const char* text;              // the box's text afterwards
  } ways[] = {
      {"a person types", {"type", form, std::to_string(kEdit), "typed"}, "", kPosted, {}, "typed"},
      {"the program's SetDlgItemTextW", {"send", form, Hex(kProbeSetText), std::to_string(kEdit), "0"}, "2\n",
       kSent, {"SendMessageW", {.pid = pid, .msg = WM_SETTEXT, .result = 1}}, "set"},
      {"the program's SetWindowTextW", {"send", form, Hex(kProbeSetText), std::to_string(kEdit), "1"}, "2\n",
       kSent, {"SetWindowTextW", {.pid = pid, .result = true, .args = {{"hwnd", edit}}}}, "set"},
      {"another program's WM_SETTEXT", {}, "1\n", kSent, {"SendMessageW", {.msg = WM_SETTEXT, .result = 1}},
       "other"},
      {"ctl's send of WM_SETTEXT", {"send", std::to_string(edit), Hex(WM_SETTEXT), "0", "0"}, "1\n", kSent, {}, ""},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.what);
    uint64_t since = device.LastSeq();
    std::string out = w.ctl.empty() ? device.Run("probe", {"settext", "Form", std::to_string(kEdit), "other"}).out
                                    : device.Must(w.ctl);
    device.WaitIdle();
    EXPECT_EQ(out, w.output);
    std::vector<ExpectedEntry> table = EditNotifies(w.flags);
    if (!w.returned.call.empty()) table.push_back(w.returned);
    EXPECT_TRUE(JournalFollows(device.Journal(since), table));
    EXPECT_EQ(Control(kEdit)["text"], w.text);
  }
}

// A click and a pick are a person's: each tells the dialog once. The same changes
// made by a program (or sent as a program would) tell it nothing.
TEST_F(Notifications, APersonsClickOrPickNotifiesAndAProgramsChangeDoesNot) {
  const Scope commands{.call = "deliver", .pid = pid, .msg = WM_COMMAND};
  const int64_t check = Control(kCheck)["hwnd"], list = Control(kList)["hwnd"];
  uint64_t since = device.LastSeq();
  device.Must({"button", form, std::to_string(kCheck)});
  device.Must({"select", form, std::to_string(kList), "-1"});
  device.WaitIdle();
  const ExpectedEntry byPerson[] = {
      {"deliver", {.msg = WM_COMMAND, .flags = kPosted, .wParam = MAKEWPARAM(kCheck, BN_CLICKED), .lParam = check}},
      {"deliver", {.msg = WM_COMMAND, .flags = kPosted, .wParam = MAKEWPARAM(kList, LBN_SELCHANGE), .lParam = list}},
  };
  EXPECT_TRUE(JournalFollows(device.Journal(since), byPerson, commands));

  since = device.LastSeq();
  for (const auto& [hwnd, msg, wParam] : {std::tuple{check, BM_SETCHECK, 0}, std::tuple{list, LB_RESETCONTENT, 0},
                                          std::tuple{list, LB_SETCURSEL, 0}})
    device.Must({"send", std::to_string(hwnd), Hex(msg), std::to_string(wParam), "0"});
  device.WaitIdle();
  EXPECT_TRUE(JournalFollows(device.Journal(since), {}, commands));
}

// The dialog's program dies while it handles the box's first notification: the
// other program that set the text is let go (the text was set: 1), and nothing is
// left in flight.
TEST(NotificationsCut, ASetterIsLetGoWhenTheDialogDiesOnTheNotification) {
  TestDevice device;
  int pid = device.StartProbe("window Fragile die-on-update");
  CommandResult r = device.Run("probe", {"settext", "Fragile", std::to_string(kEdit), "x"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1\n");
  EXPECT_EQ(device.WaitExit(pid), 3);
  device.WaitIdle();
}

// A multi-line box set by a program sends no EN_CHANGE, as the platform's does;
// typed into, it sends both.
TEST(NotificationsMultiLine, AProgramsTextSendsOnlyEnUpdate) {
  constexpr int kMultiLine = 120;
  TestDevice device;
  int pid = device.StartProbe("window Buttons buttons");
  std::string dialog = device.Hwnd("Buttons");
  const json window = TestDevice::WindowByText(device.State(), "Buttons");
  std::string box;
  for (const json& c : window["controls"])
    if (c["id"] == kMultiLine) box = std::to_string(c["hwnd"].get<int>());
  const Scope commands{.call = "deliver", .pid = pid, .msg = WM_COMMAND};
  uint64_t since = device.LastSeq();
  EXPECT_EQ(device.Must({"send", box, Hex(WM_SETTEXT), "0", "0"}), "1\n");
  const ExpectedEntry set[] = {{"deliver", {.wParam = MAKEWPARAM(kMultiLine, EN_UPDATE)}}};
  EXPECT_TRUE(JournalFollows(device.Journal(since), set, commands));
  since = device.LastSeq();
  device.Must({"type", dialog, std::to_string(kMultiLine), "two\nlines"});
  device.WaitIdle();
  const ExpectedEntry typed[] = {{"deliver", {.wParam = MAKEWPARAM(kMultiLine, EN_UPDATE)}},
                                 {"deliver", {.wParam = MAKEWPARAM(kMultiLine, EN_CHANGE)}}};
  EXPECT_TRUE(JournalFollows(device.Journal(since), typed, commands));
}

}  // namespace
