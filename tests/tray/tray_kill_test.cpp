// Killed without warning (SIGKILL): a tray tool in the middle of what it does
// leaves nothing behind on the device, and a killed device takes its programs
// with it and boots again on the same root.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tray_config.h"

namespace {

using Clock = std::chrono::steady_clock;

// Checks `condition` on the device's state until it holds or `limit` has passed;
// whether it held. (A stopped program keeps the device from ever being idle, so
// this asks the state itself rather than waiting for idle.)
bool HoldsWithin(const TestDevice& device, std::chrono::milliseconds limit,
                 const std::function<bool(const nlohmann::json&)>& condition) {
  Clock::time_point end = Clock::now() + limit;
  do {
    if (condition(device.State())) return true;
  } while (Clock::now() < end);
  return false;
}

// The same for the journal: until an entry satisfies `condition`.
bool JournalShowsWithin(const TestDevice& device, std::chrono::milliseconds limit,
                        const std::function<bool(const nlohmann::json&)>& condition) {
  Clock::time_point end = Clock::now() + limit;
  do {
    for (const nlohmann::json& entry : device.Journal())
      if (condition(entry)) return true;
  } while (Clock::now() < end);
  return false;
}

// Whether anything of process `pid` or of its window `hwnd` is left: a window, an
// icon, the menu, the process itself.
bool NothingLeftOf(const nlohmann::json& state, int pid, int hwnd) {
  for (const auto& w : state["windows"])
    if (w["pid"] == pid) return false;
  for (const auto& p : state["processes"])
    if (p["pid"] == pid) return false;
  return IconsOf(state, hwnd).empty() && state["menu"].is_null();
}

// Whether a process has ended: gone, or a zombie no one has reaped yet.
bool Ended(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

class TrayKill : public TrayFixture {
 protected:
  // Kills the tray tool and waits until the device has let go of everything it had.
  void KillAndExpectNothingLeft() {
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    EXPECT_EQ(device.WaitExit(pid), 128 + SIGKILL);
    EXPECT_TRUE(HoldsWithin(device, std::chrono::seconds(5),
                            [&](const nlohmann::json& s) { return NothingLeftOf(s, pid, hwnd); }))
        << device.State().dump();
  }
};

TEST_F(TrayKill, WithItsMenuOpen) {
  Start(CalcConfig());
  Tap();
  ASSERT_FALSE(device.State()["menu"].is_null());
  KillAndExpectNothingLeft();
}

TEST_F(TrayKill, WithItsAboutBoxOpen) {
  Start(CalcConfig());
  Tap();
  Pick(103);
  ASSERT_FALSE(Box("About Calc").is_null());
  KillAndExpectNothingLeft();
  EXPECT_TRUE(Box("About Calc").is_null());
}

// Hide sends WM_CLOSE to the applet, which is stopped and so never answers: the
// tool waits in SendMessageW when it is killed. The applet, let go on, takes the
// close request of a sender that is gone and answers other programs as before.
TEST_F(TrayKill, WhileItWaitsInSendMessage) {
  Start(CalcConfig());
  int applet = device.StartProbe("window Calc");
  ASSERT_EQ(::kill(applet, SIGSTOP), 0);
  Tap();
  device.Must({"menu", "104"});  // Hide Calc
  // The close request handed to the stopped applet: the tool now waits for its answer.
  ASSERT_TRUE(JournalShowsWithin(device, std::chrono::seconds(5), [&](const nlohmann::json& e) {
    return e["call"] == "deliver" && e["pid"] == applet && e["args"]["msg"] == 0x10 &&
           e["args"]["from"] == pid && e["args"]["sent"] == true;
  }));
  KillAndExpectNothingLeft();
  ASSERT_EQ(::kill(applet, SIGCONT), 0);
  device.WaitGone("Calc");  // the close request still reached it
  EXPECT_EQ(device.WaitExit(applet), 0);
  device.StartProbe("window Other");
  EXPECT_EQ(device.Run("probe", {"send", "Other", "0x403"}).out, "3\n");
}

// A device killed outright: every program it started ends within a second, as
// its connection breaks, and a new device on the same root boots with the startup
// tray tool's icon back.
TEST(DeviceKill, ProgramsEndAndANewDeviceBootsOnTheRoot) {
  std::string root;
  std::vector<int> programs;
  {
    TestDevice device(std::vector<std::string>{});  // with the startup programs
    root = device.root();
    ASSERT_TRUE(HoldsWithin(device, std::chrono::seconds(10),
                            [](const nlohmann::json& s) { return !s["icons"].empty(); }));
    device.Open("\\windows\\calc.exe");
    device.WaitWindow("Calc");
    nlohmann::json state = device.State();
    for (const auto& p : state["processes"]) programs.push_back(p["pid"]);
    ASSERT_EQ(programs.size(), 2u);
    ASSERT_EQ(::kill(device.pid(), SIGKILL), 0);
    Clock::time_point end = Clock::now() + std::chrono::seconds(1);
    for (int program : programs) {
      while (!Ended(program) && Clock::now() < end) ::sched_yield();
      EXPECT_TRUE(Ended(program)) << program << " still runs a second after its device was killed";
    }
    // The new device runs while the old one's folder, and so the root, is still there.
    TestDevice again({"--root", root});
    EXPECT_TRUE(HoldsWithin(again, std::chrono::seconds(10),
                            [](const nlohmann::json& s) { return s["icons"].size() == 1; }))
        << again.State().dump();
  }
}

}  // namespace
