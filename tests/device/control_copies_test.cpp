// Programs answer the reads of their own controls (GetDlgItem on their dialog,
// WM_GETTEXT, BM_GETCHECK, LB_GETCURSEL) themselves, from copies the device keeps
// current. Whatever changed a control before a read (a person's input, another
// program's message, a sorted list box's insert), the read gives what the device
// holds, and the journal shows each read as the call it is.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "journal_sequence.h"
#include "platform_defs.h"
#include "probe_messages.h"
#include "protocol.h"
#include "raw_program.h"

namespace {

// Another program, which changes the form's controls with messages as any
// program may, and then asks the form's program to read them.
class OtherProgram {
 public:
  OtherProgram(const std::string& socket, uint32_t form) : raw_(socket), form_(form) {}

  uint32_t Control(int id) {
    raw_.Write(proto::GetDlgItem{form_, id});
    return static_cast<uint32_t>(raw_.Reply().value);
  }
  int64_t Send(uint32_t hwnd, uint32_t message, int64_t wParam = 0, const std::u16string& text = {}) {
    raw_.Write(proto::SendMessage{hwnd, message, wParam, 0, 0, 0}, text);
    return raw_.Reply().value;
  }
  int64_t SendControl(int id, uint32_t message, int64_t wParam = 0, const std::u16string& text = {}) {
    return Send(Control(id), message, wParam, text);
  }
  // The form's program reads its form (into a buffer of `room`; 0: the probe's own).
  void AskToRead(int64_t room = 0) { ASSERT_EQ(Send(form_, kProbeReadForm, room), 1); }

 private:
  RawProgram raw_;
  uint32_t form_;
};

class ControlCopies : public ::testing::Test {
 protected:
  // Starts a probe running the form captioned `title`; returns its window.
  std::string StartForm(const std::string& title, const std::string& more = "") {
    formPid = device.StartProbe("window " + title + " dialog FORM" + more);
    return device.Hwnd(title);
  }
  // The caption the form's last read left: "TEXT|COUNT|CHECK|SELECTION".
  std::string Read(const std::string& hwnd) const {
    const nlohmann::json state = device.State();
    for (const auto& w : state["windows"])
      if (std::to_string(w["hwnd"].get<int64_t>()) == hwnd) return w["text"];
    return "(gone)";
  }

  TestDevice device;
  int formPid = 0;
};

// (a) A person's typing, tap on the check box and pick of a row, then a tap on a
// button whose handler reads the form.
TEST_F(ControlCopies, APersonsInputIsReadByTheButtonHandlerThatFollows) {
  std::string form = StartForm("Typed", " rows 3");
  device.Must({"type", form, "100", "typed"});
  device.Must({"button", form, "101"});
  device.Must({"select", form, "102", "2"});
  device.Must({"button", form, "104"});
  device.WaitIdle();
  EXPECT_EQ(Read(form), "typed|5|1|2");

  device.Must({"type", form, "100", ""});
  device.Must({"button", form, "101"});
  device.Must({"select", form, "102", "-1"});
  device.Must({"button", form, "104"});
  device.WaitIdle();
  EXPECT_EQ(Read(form), "|0|0|-1");
}

// (b), (c) Another program's messages to the form's controls, then a message to
// the form's program that makes it read.
struct OtherProgramCase {
  const char* what;
  void (*change)(OtherProgram&);
  const char* read;
};

const OtherProgramCase kOtherProgramCases[] = {
    {"WM_SETTEXT", [](OtherProgram& p) { p.SendControl(100, WM_SETTEXT, 0, u"other"); }, "other|5|0|-1"},
    {"BM_SETCHECK", [](OtherProgram& p) { p.SendControl(101, BM_SETCHECK, BST_CHECKED); }, "|0|1|-1"},
    {"LB_SETCURSEL",
     [](OtherProgram& p) {
       p.SendControl(102, LB_ADDSTRING, 0, u"b");
       p.SendControl(102, LB_ADDSTRING, 0, u"d");
       p.SendControl(102, LB_SETCURSEL, 1);
     },
     "|0|0|1"},
    {"a sorted insert before the selected row",
     [](OtherProgram& p) {
       p.SendControl(102, LB_ADDSTRING, 0, u"b");
       p.SendControl(102, LB_ADDSTRING, 0, u"d");
       p.SendControl(102, LB_SETCURSEL, 1);
       p.SendControl(102, LB_ADDSTRING, 0, u"a");
     },
     "|0|0|2"},
    {"LB_RESETCONTENT after a selection",
     [](OtherProgram& p) {
       p.SendControl(102, LB_ADDSTRING, 0, u"b");
       p.SendControl(102, LB_SETCURSEL, 0);
       p.SendControl(102, LB_RESETCONTENT);
     },
     "|0|0|-1"},
};

TEST_F(ControlCopies, AnotherProgramsChangeIsReadByTheOwnerItAsksNext) {
  int n = 0;
  for (const OtherProgramCase& c : kOtherProgramCases) {
    std::string form = StartForm("Other" + std::to_string(++n));
    OtherProgram other(device.socket(), static_cast<uint32_t>(std::stoul(form)));
    c.change(other);
    other.AskToRead();
    EXPECT_EQ(Read(form), c.read) << c.what;
  }
}

// A text read into a short buffer is cut as the device cuts it, the NUL
// included: the owner's read from its copy and another program's from the
// device give the same count.
TEST_F(ControlCopies, AShortBufferCutsTheTextAsTheDeviceDoes) {
  std::string form = StartForm("Short");
  OtherProgram other(device.socket(), static_cast<uint32_t>(std::stoul(form)));
  other.SendControl(100, WM_SETTEXT, 0, u"other");
  for (int room : {1, 2, 5, 6, 100}) {
    other.AskToRead(room);
    std::string text = std::string("other").substr(0, static_cast<std::size_t>(room - 1));
    EXPECT_EQ(Read(form), text + "|" + std::to_string(text.size()) + "|0|-1") << room;
  }
}

// The owner's reads are journaled as the calls they are, with the device's
// answers, once its next frame goes.
TEST_F(ControlCopies, TheOwnersReadsAreJournaledAsItsCalls) {
  std::string form = StartForm("Journaled", " rows 2");
  const int pid = formPid;
  device.Must({"type", form, "100", "abc"});
  device.Must({"select", form, "102", "1"});
  const uint64_t since = device.LastSeq();
  device.Must({"button", form, "104"});
  device.WaitIdle();
  const ExpectedEntry reads[] = {
      {"GetDlgItem", {.pid = pid}},
      {"SendMessageW", {.pid = pid, .msg = WM_GETTEXT, .wParam = 64, .lParam = 0, .result = 3}},
      {"GetDlgItem", {.pid = pid}},
      {"SendMessageW", {.pid = pid, .msg = BM_GETCHECK, .result = 0}},
      {"GetDlgItem", {.pid = pid}},
      {"SendMessageW", {.pid = pid, .msg = LB_GETCURSEL, .result = 1}},
      {"SetWindowTextW", {.pid = pid}},
  };
  EXPECT_TRUE(JournalFollows(device.Journal(since), reads));
  for (const auto& e : device.Journal(since)) {
    if (e["call"] == "GetDlgItem") {
      EXPECT_NE(e["result"], 0) << e.dump();
    }
  }
}

}  // namespace
