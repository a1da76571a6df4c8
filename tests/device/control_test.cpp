// The control interface refuses what it cannot carry out with a message, and the
// device answers the next command as before.
#include <signal.h>

#include <gtest/gtest.h>

#include "control_client.h"
#include "device_fixture.h"
#include "journal_sequence.h"
#include "temp_dir.h"

namespace {

// A wrong command line ends ctl with 2, a command that cannot be carried out with
// 1, as tavro-config has it; each says what was wrong.
TEST(ControlInterface, CommandsItCannotTakeAreRefusedWithAMessage) {
  TestDevice device;
  struct Case {
    const char* name;
    std::vector<std::string> words;
    int status;
    const char* message;  // a part of what ctl says on stderr
  } cases[] = {
      {"no command", {}, 2, "no command given"},
      {"an unknown command", {"jump"}, 2, "unknown command \"jump\""},
      {"too few words", {"tap", "1"}, 2, "usage: tavro-device ctl tap HWND UID"},
      {"a window that is no number", {"close", "calc"}, 2, "is not a window: give its number"},
      {"an unknown key", {"key", "1", "space"}, 2, "unknown key"},
      {"a wait longer than a year", {"wait", "--timeout", "1e12", "window", "X"}, 2, "from 0 to 31536000"},
      {"a wait of no number", {"wait", "--timeout", "nan", "window", "X"}, 2, "from 0 to"},
      {"a word that is not UTF-8", {"wait", "window", "\xff"}, 2, "not valid UTF-8"},
      {"a command too long to send", {"wait", "window", std::string(70000, 'x')}, 2, "over the device's limit"},
      {"a window that is not there", {"close", "12345"}, 1, "there is no window 12345"},
      {"no menu to pick from", {"menu", "103"}, 1, "no popup menu is open"},
      // At once, not after the wait's timeout: no exit code will ever come.
      {"the exit of a process the device never had", {"wait", "exit", "999999"}, 1,
       "never started a process 999999"},
      // Numbers are decimal or 0x hex within their type, or refused: none wraps.
      {"the lowest 64-bit number as a window", {"close", "-9223372036854775808"}, 2, "is not a window"},
      {"a window above 32 bits", {"close", "0x100010010"}, 2, "is not a window"},
      {"a number past 64 bits", {"send", "1", "0x10", "0", "18446744073709551616"}, 2, "is not a number"},
      {"a pid past 32 bits", {"wait", "exit", "4294967297"}, 2, "takes a process id"},
      {"the lowest 64-bit number as a pid", {"wait", "exit", "-9223372036854775808"}, 2, "takes a process id"},
      {"a timeout in hex", {"wait", "--timeout", "0x10", "window", "X"}, 2, "from 0 to"},
      {"a journal from past the end of 64 bits", {"journal", "--since", "18446744073709551616"}, 2,
       "usage: tavro-device ctl journal"},
      {"an icon above 32 bits", {"tap", "1", "0x100000000"}, 2, "is not an icon's uID"},
      {"a control ID past 32 bits", {"button", "1", "4294967296"}, 1, "there is no window 1"},
      {"no device path to open", {"open", ""}, 2, "open needs a device path"},
      // Only the device's own programs can be ended: never the device, ctl or another.
      {"a process the device does not run", {"end", "999999"}, 1, "no program the device runs"},
      {"a process id that is no number", {"end", "calc"}, 2, "is not a process id"},
      {"process 0", {"end", "0"}, 2, "is not a process id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandResult r = device.Ctl(c.words);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    device.Must({"state"});
    EXPECT_EQ(device.Log().find("runtime error"), std::string::npos);
  }
  // The highest entry number there is names no entry after it.
  EXPECT_EQ(device.Must({"journal", "--since", "18446744073709551615"}), "");
}

// A window named as text:TEXT is the topmost top-level window with that text, the
// one `wait window` prints; with none, the command fails naming the text.
TEST(ControlInterface, AWindowNamedByItsTextIsTheTopmostWithIt) {
  TestDevice device;
  int lower = device.StartProbe("window Same");
  int upper = device.StartProbe("window Same");
  nlohmann::json top = TestDevice::WindowByText(device.State(), "Same");  // windows are topmost first
  EXPECT_EQ(top["pid"], upper);
  EXPECT_EQ(device.Must({"wait", "window", "Same"}), std::to_string(top["hwnd"].get<int>()) + "\n");
  device.Must({"close", "text:Same"});
  device.WaitExit(upper);
  EXPECT_EQ(TestDevice::WindowByText(device.State(), "Same")["pid"], lower);
  CommandResult r = device.Ctl({"button", "text:Nobody here", "1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no top-level window has the text \"Nobody here\""), std::string::npos) << r.err;
}

// `show` puts a dialog's controls under it, each with what a person sees of it,
// and writes out the control characters of texts, which a program chooses.
TEST(ControlInterface, ShowListsTheControlsUnderTheirDialog) {
  TestDevice device;
  const std::string form = "Form\x1b[2J";  // would clear the terminal
  device.StartProbe("window " + form);
  device.Must({"type", "text:" + form, "100", "typed\there"});
  device.Must({"button", "text:" + form, "101"});
  device.WaitIdle();
  std::string shown = device.Must({"show"});
  EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
  std::size_t dialog = shown.find(" dialog \"Form\\x1B[2J\"  program ");
  ASSERT_NE(dialog, std::string::npos) << shown;
  for (const char* line : {"\n      id 100 edit \"typed\\there\"  at ", "\n      id 101 checkbox \"Check\"  checked  at ",
                           "\n      id 102 listbox \"\"  rows none, none selected  at ",
                           "\n      id 103 button \"Push\"  at "})
    EXPECT_NE(shown.find(line, dialog), std::string::npos) << line << "\nin\n" << shown;
}

// Messages above 16 bits are the device's own (the end of a box or menu): nobody
// may send or post one. A refused tap is not journaled either.
TEST(ControlInterface, NoMessageAboveSixteenBitsReachesAProgram) {
  TestDevice device;
  device.StartProbe("window Good");
  std::string good = device.Hwnd("Good");
  uint64_t since = device.LastSeq();
  for (const char* how : {"post", "send"}) {
    CommandResult r = device.Ctl({how, good, "0x10001", "1", "0"});
    EXPECT_EQ(r.status, 2) << how;
    EXPECT_NE(r.err.find("no window message"), std::string::npos) << r.err;
  }
  EXPECT_EQ(device.Run("probe", {"send", "Good", "0x10001"}).out, "0\n");
  EXPECT_EQ(device.Ctl({"tap", good, "9"}).status, 1);
  device.WaitIdle();
  // Nothing handed to a window, and no tap: empty tables in those scopes.
  const auto slice = device.Journal(since);
  EXPECT_TRUE(JournalFollows(slice, {}, {.call = "deliver"}));
  EXPECT_TRUE(JournalFollows(slice, {}, {.call = "tap"}));
}

// A connection that fails is not a command the device refused: ctl says that no
// device listens, and a client waiting on a device that dies hears that it did
// not answer instead of waiting for ever.
TEST(ControlInterface, AMissingOrVanishedDeviceIsToldApartFromARefusal) {
  TempDir dir("tavro-nodevice", "/tmp");
  const std::string none = dir.Path("none.sock");
  CommandResult r = RunProgram({BinDir() + "/tavro-device", "ctl", "--socket", none, "state"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tavro-device ctl: no device is running on " + none +
                       " (start one with `tavro-device`, or name its socket with --socket)\n");
  EXPECT_EQ(r.out, "");

  TestDevice device;
  ControlConnection waiting(device.socket());
  waiting.Send({"wait", "window", "Never"});
  waiting.Taken();
  ASSERT_EQ(::kill(device.pid(), SIGKILL), 0);
  try {
    waiting.Read();
    ADD_FAILURE() << "an answer from a killed device";
  } catch (const ControlError& e) {
    EXPECT_EQ(e.kind(), ControlError::Kind::NoAnswer) << e.what();
  }
}

}  // namespace
