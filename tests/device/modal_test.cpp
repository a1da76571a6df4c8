// Modal windows and their owners: a message box or a dialog run with an owner
// keeps the owner disabled while it lives, whatever ends it, and a person's input
// to the disabled owner is refused; `wait window` means the window's program has
// handled its creation. (While a ctl send waits for the probe to return from a
// box's loop, the device is not idle: these tests wait for windows instead.)
#include <signal.h>

#include <future>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "journal_sequence.h"
#include "probe_messages.h"

namespace {

using nlohmann::json;

class Modal : public ::testing::Test {
 protected:
  bool Enabled(const std::string& text) const { return TestDevice::WindowByText(device.State(), text)["enabled"]; }

  // Every way a person acts on the owner is refused, names the modal window, and
  // reaches no program.
  void ExpectInputRefused(const std::string& owner, int ownerPid, const std::string& modal) const {
    const std::vector<std::vector<std::string>> inputs = {
        {"button", owner, "103"}, {"type", owner, "100", "typed"}, {"select", owner, "102", "-1"},
        {"close", owner},         {"key", owner, "esc"},           {"key", owner, "enter"},
    };
    const uint64_t since = device.LastSeq();
    for (const auto& words : inputs) {
      CommandResult r = device.Ctl(words);
      EXPECT_EQ(r.status, 1) << words[0];
      EXPECT_NE(r.err.find("is disabled and takes no input"), std::string::npos) << words[0] << ": " << r.err;
      EXPECT_NE(r.err.find("\"" + modal + "\""), std::string::npos) << words[0] << ": " << r.err;
    }
    // A refused command has done nothing by the time ctl answers.
    EXPECT_TRUE(JournalFollows(device.Journal(since), {}, {.call = "deliver", .pid = ownerPid}));
  }

  TestDevice device;
};

// The box disables its owner when it opens (WM_ENABLE 0 reaches the owner inside
// MessageBoxW's loop) and enables it again before MessageBoxW returns, whether
// it is answered, escaped or closed.
TEST_F(Modal, ABoxDisablesItsOwnerUntilItEndsHoweverItEnds) {
  const int probe = device.StartProbe("window Owner");
  const std::string owner = device.Hwnd("Owner");
  const struct {
    const char* how;
    std::vector<std::string> words;  // "BOX": the box's number
  } kEndings[] = {
      {"answered", {"button", "BOX", "1"}},
      {"escaped", {"key", "BOX", "esc"}},
      {"closed", {"close", "BOX"}},
  };
  int n = 0;
  for (const auto& ending : kEndings) {
    SCOPED_TRACE(ending.how);
    const std::string caption = "Box " + std::to_string(++n);
    const uint64_t since = device.LastSeq();
    auto sent = std::async(std::launch::async,
                           [&] { return device.Ctl({"send", owner, Hex(kProbeBox), std::to_string(n), "0"}); });
    device.WaitWindow(caption);
    const std::string box = device.Hwnd(caption);
    EXPECT_FALSE(Enabled("Owner"));
    ExpectInputRefused(owner, probe, caption);
    std::vector<std::string> words = ending.words;
    for (std::string& w : words)
      if (w == "BOX") w = box;
    device.Must(words);
    EXPECT_EQ(sent.get().out, std::to_string(IDOK + 10 * n) + "\n");
    device.WaitIdle();
    EXPECT_TRUE(Enabled("Owner"));
    const int ownerHwnd = std::stoi(owner), boxHwnd = std::stoi(box);
    const ExpectedEntry lifetime[] = {
        {"MessageBoxW", {.pid = probe, .args = {{"hwnd", ownerHwnd}}}},
        {"EnableWindow", {.pid = probe, .result = false, .args = {{"hwnd", ownerHwnd}, {"enable", false}, {"modal", boxHwnd}}}},
        {"deliver", {.pid = probe, .msg = WM_ENABLE, .flags = kSent, .wParam = 0}},
        {"EnableWindow", {.pid = probe, .result = true, .args = {{"hwnd", ownerHwnd}, {"enable", true}, {"modal", boxHwnd}}}},
        {"deliver", {.pid = probe, .msg = WM_ENABLE, .flags = kSent, .wParam = 1}},
        {"deliver", {.pid = probe, .msg = kDeviceDone, .wParam = IDOK}},
    };
    EXPECT_TRUE(JournalFollows(device.Journal(since), lifetime));
  }
}

// A box over another program's window: when the box's program dies, its box goes
// and the owner is enabled again, told so with WM_ENABLE.
TEST_F(Modal, TheDeathOfABoxsProgramEnablesAnotherProgramsOwner) {
  const int ownerPid = device.StartProbe("window Owner");
  const int ownerHwnd = std::stoi(device.Hwnd("Owner"));
  const int boxer = device.Open("\\bin\\probe.exe", "box Owner");
  device.WaitWindow("Box over Owner");
  device.WaitIdle();
  EXPECT_FALSE(Enabled("Owner"));
  const uint64_t since = device.LastSeq();
  ASSERT_EQ(::kill(boxer, SIGKILL), 0);
  device.WaitExit(boxer);
  device.WaitGone("Box over Owner");
  device.WaitIdle();
  EXPECT_TRUE(Enabled("Owner"));
  const ExpectedEntry enabled[] = {
      {"EnableWindow", {.pid = boxer, .result = true, .args = {{"hwnd", ownerHwnd}, {"enable", true}}}},
      {"deliver", {.pid = ownerPid, .msg = WM_ENABLE, .flags = kSent, .wParam = 1}},
  };
  EXPECT_TRUE(JournalFollows(device.Journal(since), enabled));
}

// An owner the program disabled itself stays disabled after a box over it; one
// that two boxes disable stays so until both have gone, whichever ends first.
TEST_F(Modal, AnOwnerIsEnabledOnlyIfItWasAndOnlyOnceNoBoxIsLeft) {
  const int probe = device.StartProbe("window Owner");
  const std::string owner = device.Hwnd("Owner");
  // The program's own EnableWindow sends WM_ENABLE too.
  uint64_t since = device.LastSeq();
  EXPECT_EQ(device.Must({"send", owner, Hex(kProbeEnable), "0", "0"}), "0\n");
  device.WaitIdle();
  const ExpectedEntry ownCall[] = {
      {"EnableWindow", {.pid = probe, .result = false, .args = {{"enable", false}}}},
      {"deliver", {.pid = probe, .msg = WM_ENABLE, .flags = kSent, .wParam = 0}},
  };
  EXPECT_TRUE(JournalFollows(device.Journal(since), ownCall));

  since = device.LastSeq();
  auto box = std::async(std::launch::async, [&] { return device.Ctl({"send", owner, Hex(kProbeBox), "1", "0"}); });
  device.WaitWindow("Box 1");
  device.Must({"button", device.Hwnd("Box 1"), "1"});
  EXPECT_EQ(box.get().out, "11\n");
  device.WaitIdle();
  EXPECT_FALSE(Enabled("Owner"));
  EXPECT_TRUE(JournalFollows(device.Journal(since), {}, {.call = "EnableWindow"}));
  EXPECT_EQ(device.Must({"send", owner, Hex(kProbeEnable), "1", "0"}), "1\n");

  // Two boxes, the first answered first: the owner waits for the second.
  auto first = std::async(std::launch::async, [&] { return device.Ctl({"send", owner, Hex(kProbeBox), "2", "0"}); });
  device.WaitWindow("Box 2");
  auto second = std::async(std::launch::async, [&] { return device.Ctl({"send", owner, Hex(kProbeBox), "3", "0"}); });
  device.WaitWindow("Box 3");
  device.Must({"button", device.Hwnd("Box 2"), "1"});
  EXPECT_FALSE(Enabled("Owner"));
  device.Must({"button", device.Hwnd("Box 3"), "1"});
  EXPECT_EQ(second.get().out, "31\n");
  EXPECT_EQ(first.get().out, "21\n");
  device.WaitIdle();
  EXPECT_TRUE(Enabled("Owner"));
}

// DialogBoxIndirectParamW with an owner: the owner is disabled once the dialog
// is up, and enabled when the dialog goes.
TEST_F(Modal, ADialogRunWithAnOwnerDisablesItForItsLife) {
  const int probe = device.StartProbe("window Owner");
  const std::string owner = device.Hwnd("Owner");
  const uint64_t since = device.LastSeq();
  auto dialog = std::async(std::launch::async, [&] { return device.Ctl({"send", owner, Hex(kProbeDialog), "1", "0"}); });
  device.WaitWindow("Inner 1");
  const std::string inner = device.Hwnd("Inner 1");
  EXPECT_FALSE(Enabled("Owner"));
  EXPECT_TRUE(Enabled("Inner 1"));
  ExpectInputRefused(owner, probe, "Inner 1");
  device.Must({"close", inner});
  EXPECT_EQ(dialog.get().out, "0\n");
  device.WaitIdle();
  EXPECT_TRUE(Enabled("Owner"));
  const int ownerHwnd = std::stoi(owner), innerHwnd = std::stoi(inner);
  const ExpectedEntry lifetime[] = {
      {"DialogBoxIndirectParamW", {.pid = probe, .result = true, .args = {{"hwnd", innerHwnd}, {"owner", ownerHwnd}}}},
      {"EnableWindow", {.pid = probe, .args = {{"hwnd", ownerHwnd}, {"enable", false}, {"modal", innerHwnd}}}},
      {"deliver", {.pid = probe, .msg = WM_ENABLE, .flags = kSent, .wParam = 0}},
      // Enabled inside the dialog's DestroyWindow, which is journaled as it returns.
      {"EnableWindow", {.pid = probe, .args = {{"hwnd", ownerHwnd}, {"enable", true}, {"modal", innerHwnd}}}},
      {"DestroyWindow", {.pid = probe, .args = {{"hwnd", innerHwnd}}}},
      {"deliver", {.pid = probe, .msg = WM_ENABLE, .flags = kSent, .wParam = 1}},
  };
  EXPECT_TRUE(JournalFollows(device.Journal(since), lifetime));
}

// The probe sets its caption in WM_INITDIALOG and only then fills its list: `wait
// window` returns once all its rows are in, so a select of the last one right
// after it finds it. Waits take text:TEXT as the other commands do.
TEST_F(Modal, WaitWindowReturnsOnceTheDialogsInitHasRun) {
  device.InstallProbe();
  constexpr int kRows = 2000;
  device.Open("\\bin\\probe.exe", "window Slow rows " + std::to_string(kRows));
  const std::string hwnd = device.Must({"wait", "window", "Slow"});
  device.Must({"select", "text:Slow", "102", std::to_string(kRows - 1)});
  EXPECT_EQ(device.Must({"wait", "window", "text:Slow"}), hwnd);
  CommandResult stillThere = device.Ctl({"wait", "--timeout", "0", "gone", "text:Slow"});
  EXPECT_EQ(stillThere.status, 1);
  EXPECT_NE(stillThere.err.find("timed out"), std::string::npos) << stillThere.err;
  device.Must({"close", "text:Slow"});
  device.Must({"wait", "gone", "text:Slow"});
  EXPECT_EQ(device.Ctl({"wait", "--timeout", "0", "window", "text:Slow"}).status, 1);
}

}  // namespace
