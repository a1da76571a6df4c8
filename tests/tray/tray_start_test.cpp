// Starting the tray tool: its configuration path from the command line or the
// default, one tool per path, and a path too long to keep.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "journal_sequence.h"
#include "request_relay.h"
#include "tray_config.h"

namespace {

const char* kDefault = "\\windows\\tavro.tavro";

TEST(TrayStart, ShowsOneIconAndHidesItsDialogUnderThePath) {
  TestDevice device;
  WriteConfig(device, kDefault, CalcConfig());
  StartTray(device);  // no command line: the default file
  auto state = device.State();
  auto dialog = TrayDialog(state, kDefault);
  ASSERT_FALSE(dialog.is_null()) << state.dump();
  EXPECT_EQ(dialog["visible"], false);
  auto icons = IconsOf(state, dialog["hwnd"]);
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0]["uid"], 1);
  EXPECT_EQ(icons[0]["message"], 0x464);
  EXPECT_FALSE(icons[0]["picture"].is_null());
}

// The start in the order it must go: the file read, no tool on it yet, the dialog
// made, and the first icon added from the dialog's own loop, by the command its
// start posted to itself.
TEST(TrayStart, StartsInItsOrderAndAddsTheFirstIconFromItsLoop) {
  TestDevice device;
  WriteConfig(device, kDefault, CalcConfig());
  uint64_t since = device.LastSeq();
  int pid = StartTray(device);
  const ExpectedEntry start[] = {
      {"start"},
      {"connect"},
      {"CreateFileW", {.args = {{"path", kDefault}}}},
      {"FindWindowW", {.result = 0, .args = {{"text", kDefault}}}},
      {"CreateWindowExW"},
      {"PostMessageW", {.msg = WM_COMMAND, .wParam = 10, .lParam = 0}},  // one more icon
      {"deliver", {.msg = WM_COMMAND, .flags = kPosted, .wParam = 10, .lParam = 0}},
      {"ShowWindow", {.args = {{"cmd", SW_HIDE}}}},
      {"SetWindowTextW", {.args = {{"text", kDefault}}}},
      {"Shell_NotifyIcon", {.args = {{"action", NIM_ADD}, {"uid", 1}}}},
  };
  EXPECT_TRUE(JournalFollows(device.Journal(since), start, {.pid = pid}));
}

// Whether the sender waits for the device's answer to a frame of this kind: the
// notes that go ahead of a request (kept lookups and reads, keeping controls) and
// the waits for the next message are no request of their own.
bool AwaitsReply(proto::Kind kind) {
  switch (kind) {
#define TAVRO_AWAITS(name, number, from, answer) \
  case proto::Kind::name:                        \
    return std::string_view(#answer).rfind("Reply", 0) == 0;
    TAVRO_MESSAGES(TAVRO_AWAITS)
#undef TAVRO_AWAITS
  }
  return false;
}

// Each request the tool makes before its icon is a call the journal shows, but
// for its hello and its waits for the next message: its start has no round trip
// that nobody sees (its dialog is made without asking for its font's units first).
TEST(TrayStart, EveryRequestBeforeTheIconIsACallTheJournalShows) {
  TestDevice device;
  WriteConfig(device, kDefault, CalcConfig());
  RequestRelay relay(device.socket());
  const uint64_t since = device.LastSeq();
  RunningProgram tray({BinDir() + "/tavro"}, {"TAVRO_DEVICE_SOCKET=" + relay.socket()});
  std::vector<proto::Kind> frames = relay.FramesUntil(proto::Kind::NotifyIcon, 10);
  ASSERT_FALSE(frames.empty());
  ASSERT_EQ(frames.back(), proto::Kind::NotifyIcon);
  std::string sent;
  std::size_t requests = 0;
  for (proto::Kind kind : frames) {
    sent += std::to_string(static_cast<int>(kind)) + " ";
    requests += AwaitsReply(kind) && kind != proto::Kind::Hello;
  }
  device.WaitIdle();
  std::size_t calls = 0;
  for (const nlohmann::json& e : device.Journal(since)) {
    if (e["pid"] != ::getpid() || e["call"] == "deliver" || e["call"] == "connect") continue;
    ++calls;
    if (e["call"] == "Shell_NotifyIcon") break;
  }
  EXPECT_EQ(requests, calls) << "frames by kind: " << sent;
}

TEST(TrayStart, AMissingFileIsCreatedEmptyAndTheDefaultsApply) {
  TestDevice device;
  std::filesystem::remove(device.HostPath(kDefault));
  StartTray(device);
  EXPECT_EQ(std::filesystem::file_size(device.HostPath(kDefault)), 0u);
  auto state = device.State();
  auto dialog = TrayDialog(state, kDefault);
  ASSERT_FALSE(dialog.is_null());
  device.Must({"tap", std::to_string(dialog["hwnd"].get<int>()), "1"});
  device.WaitIdle();
  // Close is offered (CloseItem 1) and asks the default question.
  device.Must({"menu", "101"});
  device.WaitWindow("Close ");
  auto box = TestDevice::WindowByText(device.State(), "Close ");
  EXPECT_EQ(box["body"], "You want realy quit this tool?");
}

TEST(TrayStart, ASecondStartForTheSamePathEndsAtOnce) {
  TestDevice device;
  WriteConfig(device, kDefault, CalcConfig());
  StartTray(device);
  int second = device.Open("\\windows\\tavro.exe", kDefault);
  EXPECT_EQ(device.WaitExit(second), 0);
  device.WaitIdle();
  EXPECT_EQ(device.State()["icons"].size(), 1u);
}

// The file opened as \\WINDOWS\\TAVRO.TAVRO is the default one: the tool its
// extension starts reads it (the menu offers its applet) and makes no second
// file. FindWindowW compares window texts exactly, so this tool runs beside one
// for \\windows\\tavro.tavro under a text of its own.
TEST(TrayStart, AFileOpenedInAnotherCaseIsTheSameFile) {
  TestDevice device;
  WriteConfig(device, kDefault, CalcConfig());
  auto size = std::filesystem::file_size(device.HostPath(kDefault));
  StartTray(device);
  device.Must({"open", "\\WINDOWS\\TAVRO.TAVRO"});
  device.WaitIdle();
  auto dialog = TrayDialog(device.State(), "\\WINDOWS\\TAVRO.TAVRO");
  ASSERT_FALSE(dialog.is_null());
  device.Must({"tap", std::to_string(dialog["hwnd"].get<int>()), "1"});
  device.WaitIdle();
  nlohmann::json items = device.State()["menu"]["items"];
  EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const auto& i) { return i["text"] == "Show Calc"; }))
      << items.dump();
  EXPECT_EQ(std::filesystem::file_size(device.HostPath(kDefault)), size);
  for (const auto& entry : std::filesystem::directory_iterator(device.HostPath("\\windows")))
    EXPECT_NE(entry.path().filename(), "TAVRO.TAVRO");
  EXPECT_EQ(device.State()["icons"].size(), 2u);
}

TEST(TrayStart, AnotherFileRunsBesideTheDefault) {
  TestDevice device;
  WriteConfig(device, kDefault, CalcConfig());
  WriteConfig(device, "\\other.tavro", CalcConfig());
  StartTray(device);
  StartTray(device, "\\other.tavro");
  auto state = device.State();
  EXPECT_FALSE(TrayDialog(state, kDefault).is_null());
  EXPECT_FALSE(TrayDialog(state, "\\other.tavro").is_null());
  EXPECT_EQ(state["icons"].size(), 2u);
}

TEST(TrayStart, OpeningAConfigurationFileStartsTheToolOnIt) {
  TestDevice device;
  WriteConfig(device, "\\mine.tavro", CalcConfig());
  device.Open("\\mine.tavro");  // through the association
  device.WaitIdle();
  EXPECT_FALSE(TrayDialog(device.State(), "\\mine.tavro").is_null());
}

TEST(TrayStart, ACommandLineTooLongForThePathEndsAtOnceAndCreatesNothing) {
  TestDevice device;
  std::string longPath = "\\" + std::string(79, 'a');  // 80 characters
  int pid = device.Open("\\windows\\tavro.exe", longPath);
  EXPECT_EQ(device.WaitExit(pid), 0);
  EXPECT_FALSE(std::filesystem::exists(device.HostPath(longPath)));
  EXPECT_FALSE(std::filesystem::exists(device.HostPath(longPath.substr(0, 79))));
  EXPECT_TRUE(device.State()["icons"].empty());
}

// Run by hand from a host shell, --help says what the tool is and how to start it
// on the device, and starts nothing; started on the device, "--help" is a
// command line like any other.
TEST(TrayStart, HelpFromTheHostStartsNothingButOnTheDeviceIsItsCommandLine) {
  TestDevice device;
  uint64_t since = device.LastSeq();
  CommandResult r = device.Run("tavro", {"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("tavro-device ctl open '\\windows\\tavro.exe' [CONFIGFILE]\n"), std::string::npos) << r.out;
  EXPECT_TRUE(JournalFollows(device.Journal(since), {}, {.call = "connect"}));
  EXPECT_TRUE(device.State()["icons"].empty());
  device.Open("\\windows\\tavro.exe", "--help");
  device.WaitWindow("--help");
}

}  // namespace
