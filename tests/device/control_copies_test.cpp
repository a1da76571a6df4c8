// Programs answer the reads of their own controls (GetDlgItem on their dialog,
// WM_GETTEXT, BM_GETCHECK, LB_GETCURSEL) themselves, from copies the device keeps
// current. Whatever changed a control before a read (a person's input, another
// program's message, a sorted list box's insert), the read gives what the device
// holds, and the journal shows each read as the call it is.
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "journal_sequence.h"
#include "platform_defs.h"
#include "probe_messages.h"
#include "protocol.h"
#include "connect.h"
#include "frame.h"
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

// A person's typing, tap on the check box and pick of a row, then a tap on a
// button whose handler reads the form.
TEST_F(ControlCopies, APersonsInputIsReadByTheButtonHandlerThatFollows) {
  std::string form = StartForm("Typed", " rows 3");
  // Each round flips the check box.
  auto fillAndRead = [&](const std::string& text, const std::string& row) {
    device.Must({"type", form, "100", text});
    device.Must({"button", form, "101"});
    device.Must({"select", form, "102", row});
    device.Must({"button", form, "104"});
    device.WaitIdle();
    return Read(form);
  };
  EXPECT_EQ(fillAndRead("typed", "2"), "typed|5|1|2");
  EXPECT_EQ(fillAndRead("", "-1"), "|0|0|-1");
}

// Another program's messages to the form's controls, then a message to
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
// included in the buffer's room.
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

// A program that keeps copies and then stops reading, its socket soon full: a
// process of its own (the device takes one connection a process), told over a
// pipe when to read again, or to go.
class SilentKeeper {
 public:
  explicit SilentKeeper(const std::string& socket) {
    int toChild[2], toTest[2];
    EXPECT_EQ(::pipe(toChild), 0);
    EXPECT_EQ(::pipe(toTest), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(toChild[1]);
      ::close(toTest[0]);
      _exit(Run(socket, toChild[0], toTest[1]));
    }
    ::close(toChild[0]);
    ::close(toTest[1]);
    commands_ = toChild[1];
    answers_ = toTest[0];
    EXPECT_EQ(::read(answers_, &button_, sizeof button_), static_cast<ssize_t>(sizeof button_));
  }
  ~SilentKeeper() {
    ::close(commands_);  // the keeper goes
    ::close(answers_);
    ::waitpid(pid_, nullptr, 0);
  }
  SilentKeeper(const SilentKeeper&) = delete;
  SilentKeeper& operator=(const SilentKeeper&) = delete;

  uint32_t button() const { return button_; }
  // Has the keeper read its news until the button's copy ends in `last`; false
  // if the device hung up on it first.
  bool ReadUntil(char16_t last) {
    const char c = static_cast<char>(last);
    char done = 0;
    return ::write(commands_, &c, 1) == 1 && ::read(answers_, &done, 1) == 1 && done == 'y';
  }

 private:
  // The keeper's side: hello, keep copies, a dialog with a button, then nothing
  // read until the test says which change to read up to.
  static int Run(const std::string& socket, int commands, int answers) {
    int fd = ConnectToSocket(socket);
    wire::FrameReader reader(fd, proto::kMaxDeviceFrame);
    const std::u16string name = u"keeper";
    wire::WriteMessage(fd, proto::Hello{proto::kVersion}, RawProgram::Bytes(name + u'\0'));
    uint32_t dialog = 0, button = 0;
    if (!Answer(reader, nullptr)) return 1;
    wire::WriteMessage(fd, proto::KeepControls{});
    wire::WriteMessage(fd,
                       proto::CreateWindow{0, static_cast<uint32_t>(proto::WindowKind::Dialog), 0, 0, 0, 0, 0, 100,
                                           100, 0, 0},
                       RawProgram::Bytes(u"Keeper"));
    if (!Answer(reader, &dialog)) return 1;
    wire::WriteMessage(fd,
                       proto::CreateWindow{dialog, static_cast<uint32_t>(proto::WindowKind::Button),
                                           WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 7, 0, 0, 50, 20, 0, 0},
                       RawProgram::Bytes(u"b"));
    if (!Answer(reader, &button) || ::write(answers, &button, sizeof button) != sizeof button) return 1;
    for (char last = 0; ::read(commands, &last, 1) == 1;) {
      bool found = false;
      for (wire::Frame f; !found && reader.Read(f);)
        found = f.kind == proto::Kind::ControlChanged && f.size > sizeof(proto::ControlChanged) &&
                f.body[f.size - 2] == last && f.body[f.size - 1] == 0;
      if (::write(answers, found ? "y" : "n", 1) != 1) return 1;
    }
    return 0;
  }
  // Reads past the news ahead of a reply, and gives the reply's value.
  static bool Answer(wire::FrameReader& reader, uint32_t* value) {
    wire::Frame f{};
    while (reader.Read(f))
      if (f.kind == proto::Kind::Reply) {
        proto::Reply r{};
        if (!wire::ReadFixed(f, r)) return false;
        if (value != nullptr) *value = static_cast<uint32_t>(r.value);
        return true;
      }
    return false;
  }

  pid_t pid_ = -1;
  int commands_ = -1, answers_ = -1;
  uint32_t button_ = 0;
};

// Another program renames the keeper's button with long texts until the news of
// one cannot go at once; its answer then waits. True when that happened, with
// `last` the text whose news waits.
bool RenameUntilAnswerWaits(const TestDevice& device, RawProgram& other, uint32_t button, std::u16string& last) {
  for (int i = 0; i < 64; ++i) {  // each text ends in a character of its own
    last = std::u16string(30000, u'a') + static_cast<char16_t>(u'0' + i);
    const uint64_t since = device.LastSeq();
    other.Write(proto::SendMessage{button, WM_SETTEXT, 0, 0, 0, 0}, last);
    // Once the call is in the journal the device has handled it: an answer not
    // held back has been written then.
    bool handled = false;
    for (int look = 0; look < 1000 && !handled; ++look)
      for (const auto& e : device.Journal(since)) handled |= e["call"] == "SendMessageW";
    if (!handled) return false;
    if (!other.HasFrame()) return true;
    EXPECT_EQ(other.Reply().value, 1);
  }
  return false;
}

// A keeper that leaves its socket full has the rest of its news waiting in the
// device: the program whose message made the change has its answer once the
// keeper has taken that news, so nothing that follows the change reaches anyone
// before the keeper could know of it. The device goes on meanwhile.
TEST(NewsBehind, AnAnswerWaitsForTheNewsItsCallSentAKeeper) {
  TestDevice device;
  SilentKeeper keeper(device.socket());
  RawProgram other(device.socket(), u"other");
  std::u16string last;
  ASSERT_TRUE(RenameUntilAnswerWaits(device, other, keeper.button(), last));
  EXPECT_FALSE(device.State().is_null());
  EXPECT_FALSE(other.HasFrame());
  ASSERT_TRUE(keeper.ReadUntil(last.back()));
  ASSERT_TRUE(other.HasFrame(10000));
  EXPECT_EQ(other.Reply().value, 1);
}

// A keeper that goes instead lets the answer go too.
TEST(NewsBehind, AnAnswerGoesWhenTheKeeperItWaitsForGoes) {
  TestDevice device;
  auto keeper = std::make_unique<SilentKeeper>(device.socket());
  RawProgram other(device.socket(), u"other");
  std::u16string last;
  ASSERT_TRUE(RenameUntilAnswerWaits(device, other, keeper->button(), last));
  keeper.reset();
  ASSERT_TRUE(other.HasFrame(10000));
  EXPECT_EQ(other.Reply().value, 1);
}

// News is never held: a program whose answer waits still gets the news of its
// own controls, so two programs that each wait on the other's news cannot stall.
TEST(NewsBehind, AProgramWhoseAnswerWaitsStillGetsItsNews) {
  TestDevice device;
  SilentKeeper keeper(device.socket());
  RawProgram other(device.socket(), u"other");
  other.Write(proto::KeepControls{});
  other.Write(proto::CreateWindow{0, static_cast<uint32_t>(proto::WindowKind::Dialog), 0, 0, 0, 0, 0, 100, 100, 0, 0},
              u"Other");
  const uint32_t dialog = static_cast<uint32_t>(other.Reply().value);
  other.Write(proto::CreateWindow{dialog, static_cast<uint32_t>(proto::WindowKind::Button),
                                  WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 9, 0, 0, 50, 20, 0, 0},
              u"c");
  wire::Frame made{};
  ASSERT_TRUE(other.Read(made));
  ASSERT_EQ(made.kind, proto::Kind::ControlChanged);
  other.Reply();
  std::u16string last;
  ASSERT_TRUE(RenameUntilAnswerWaits(device, other, keeper.button(), last));
  device.Must({"button", std::to_string(dialog), "9"});
  wire::Frame news{};
  ASSERT_TRUE(other.HasFrame(10000));
  ASSERT_TRUE(other.Read(news));
  proto::ControlChanged checked{};
  ASSERT_EQ(news.kind, proto::Kind::ControlChanged);
  ASSERT_TRUE(wire::ReadFixed(news, checked));
  EXPECT_EQ(checked.checked, BST_CHECKED);
  ASSERT_TRUE(keeper.ReadUntil(last.back()));
  EXPECT_EQ(other.Reply().value, 1);
}

}  // namespace
