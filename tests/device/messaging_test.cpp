// Messages between programs: sent ones return the receiver's result, two programs
// that send to each other both complete, a receiver that dies releases its sender,
// and a close request a dialog leaves alone becomes a posted Cancel.
#include <future>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "journal_sequence.h"
#include "probe_messages.h"

namespace {

class Messaging : public ::testing::Test {
 protected:
  TestDevice device;
};

TEST_F(Messaging, SendToAnotherProgramReturnsTheReceiversResult) {
  device.StartProbe("window Alpha");
  EXPECT_EQ(device.Run("probe", {"send", "Alpha", Hex(kProbeChainEnd)}).out, "3\n");
  EXPECT_EQ(device.Must({"send", device.Hwnd("Alpha"), Hex(kProbeAdd), "5", "37"}), "42\n");
}

TEST_F(Messaging, TwoProgramsSendingToEachOtherBothComplete) {
  device.StartProbe("window A partner B");
  device.StartProbe("window B partner A");
  // A sends to B, which sends back to A while A still waits: 3 + 20 + 100.
  EXPECT_EQ(device.Must({"send", device.Hwnd("A"), Hex(kProbeChain), "0", "0"}), "123\n");
}

TEST_F(Messaging, AReceiverThatDiesReleasesItsSenderWithZero) {
  device.StartProbe("window A partner B");
  int b = device.StartProbe("window B partner A");
  EXPECT_EQ(device.Must({"send", device.Hwnd("A"), Hex(kProbeKillPartner), "0", "0"}), "7\n");
  EXPECT_EQ(device.WaitExit(b), 3);
  device.WaitGone("B");
}

// A sends to B; B, handling it, sends to A; A, handling that, sends to B, and B
// dies. A's inner send returns 0 (+7), and so does its outer one, once A is done
// with the message B sent it: 1000 + 0.
TEST_F(Messaging, AReceiverThatDiesReleasesASenderNestedInItsOwnHandling) {
  int a = device.StartProbe("window A partner B");
  int b = device.StartProbe("window B partner A");
  uint64_t since = device.LastSeq();
  EXPECT_EQ(device.Must({"send", device.Hwnd("A"), Hex(kProbeKillPartnerNested), "0", "0"}), "1000\n");
  EXPECT_EQ(device.WaitExit(b), 3);
  // A's own sends, as they returned: the innermost first.
  const ExpectedEntry returned[] = {
      {"SendMessageW", {.msg = kProbeDie, .result = 0}},
      {"SendMessageW", {.msg = kProbeHaveMeKilled, .result = 0}},
  };
  EXPECT_TRUE(JournalFollows(device.Journal(since), returned, {.call = "SendMessageW", .pid = a}));
  device.WaitIdle();
}

// Two boxes, the second opened while the first one's loop runs (each by a sent
// message): the first answered first ends its own loop, not only once the second
// closes. Both senders get their answers.
TEST_F(Messaging, ABoxAnsweredWhileALaterBoxIsOpenEndsItsOwnLoop) {
  device.StartProbe("window Boxes");
  std::string boxes = device.Hwnd("Boxes");
  auto first = std::async(std::launch::async, [&] { return device.Ctl({"send", boxes, Hex(kProbeBox), "1", "0"}); });
  device.WaitWindow("Box 1");
  auto second = std::async(std::launch::async, [&] { return device.Ctl({"send", boxes, Hex(kProbeBox), "2", "0"}); });
  device.WaitWindow("Box 2");
  device.Must({"button", device.Hwnd("Box 1"), "1"});
  device.Must({"button", device.Hwnd("Box 2"), "1"});
  device.WaitIdle();
  EXPECT_EQ(second.get().out, "21\n");
  EXPECT_EQ(first.get().out, "11\n");
}

TEST_F(Messaging, AnUnhandledCloseArrivesAsCancelAfterTheSenderReturned) {
  int pid = device.StartProbe("window Quiet ignore-close");
  uint64_t since = device.LastSeq();
  EXPECT_EQ(device.Run("probe", {"close", "Quiet"}).out, "0\n");
  EXPECT_EQ(device.WaitExit(pid), 0);
  // WM_CLOSE handed over, Cancel posted, the send returned, then the Cancel handed
  // over, with lParam 0.
  const ExpectedEntry closeBecomesCancel[] = {
      {"deliver", {.msg = WM_CLOSE, .flags = kSent}},
      {"PostMessageW", {.msg = WM_COMMAND, .wParam = IDCANCEL, .lParam = 0}},
      {"SendMessageW", {.msg = WM_CLOSE, .result = 0}},
      {"deliver", {.msg = WM_COMMAND, .flags = kPosted, .wParam = IDCANCEL, .lParam = 0}},
  };
  EXPECT_TRUE(JournalFollows(device.Journal(since), closeBecomesCancel));
}

TEST_F(Messaging, FindWindowMatchesWholeTopLevelTextsOnly) {
  device.StartProbe("window Alpha");
  device.StartProbe("window Ghost hidden");
  auto state = device.State();
  std::string alpha = device.Hwnd("Alpha");
  std::string ghost = device.Hwnd("Ghost");
  EXPECT_EQ(TestDevice::WindowByText(state, "Ghost")["visible"], false);
  struct Case {
    const char* text;
    std::string expected;
  } cases[] = {
      {"Alpha", alpha}, {"Alph", "0"}, {"alpha", "0"}, {"Alpha2", "0"},
      {"Ghost", ghost}, {"Check", "0"}, {"Push", "0"},  // control texts are no top-level windows
  };
  for (const Case& c : cases)
    EXPECT_EQ(device.Run("probe", {"find", c.text}).out, c.expected + "\n") << c.text;
}

TEST_F(Messaging, ASecondProgramClosesTheFirstByItsText) {
  int pid = device.StartProbe("window First");
  EXPECT_EQ(device.Run("probe", {"close", "First"}).status, 0);
  EXPECT_EQ(device.WaitExit(pid), 0);
  device.WaitIdle();
  EXPECT_TRUE(TestDevice::WindowByText(device.State(), "First").is_null());
}

// The key reaches the dialog, whose dialog manager posts it Cancel (the probe ends
// its dialog on Cancel and OK alike, so only the journal tells which it got).
TEST_F(Messaging, EscInADialogIsCancel) {
  int pid = device.StartProbe("window Keys");
  uint64_t since = device.LastSeq();
  device.Must({"key", device.Hwnd("Keys"), "esc"});
  EXPECT_EQ(device.WaitExit(pid), 0);
  const ExpectedEntry escBecomesCancel[] = {
      {"deliver", {.msg = WM_KEYDOWN, .flags = kPosted, .wParam = VK_ESCAPE}},
      {"PostMessageW", {.msg = WM_COMMAND, .wParam = IDCANCEL, .lParam = 0}},
      {"deliver", {.msg = WM_COMMAND, .flags = kPosted, .wParam = IDCANCEL, .lParam = 0}},
  };
  EXPECT_TRUE(JournalFollows(device.Journal(since), escBecomesCancel));
}

TEST_F(Messaging, TheDialogShowsItsControlsFromTheTemplate) {
  device.StartProbe("window Form");
  auto form = TestDevice::WindowByText(device.State(), "Form");
  ASSERT_FALSE(form.is_null());
  EXPECT_EQ(form["kind"], "dialog");
  EXPECT_EQ(form["visible"], true);
  struct Expected {
    int id;
    const char* kind;
    const char* text;
  } expected[] = {{100, "edit", ""}, {101, "checkbox", "Check"}, {102, "listbox", ""}, {103, "button", "Push"}};
  ASSERT_EQ(form["controls"].size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(form["controls"][i]["id"], expected[i].id);
    EXPECT_EQ(form["controls"][i]["kind"], expected[i].kind);
    EXPECT_EQ(form["controls"][i]["text"], expected[i].text);
  }
}

}  // namespace

namespace {

// A program may send another program's controls messages, which their state
// answers, but not change them with calls of its own.
TEST_F(Messaging, AnotherProgramsControlsChangeOnlyThroughMessages) {
  device.StartProbe("window Form");
  EXPECT_EQ(device.Run("probe", {"disable", "Form", "101"}).out, "0 5 1\n");  // ERROR_ACCESS_DENIED, still enabled
}

}  // namespace
