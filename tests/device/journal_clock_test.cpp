// The journal's time as the benchmarks read it: microseconds on the host's
// monotonic clock (the runner's steady_clock), never going back along the entries'
// numbers, whatever made them (a start stamped before its program runs, a send
// journaled when it returns, a program's end).
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "probe_messages.h"

namespace {

using std::chrono::steady_clock;

int64_t Microseconds(steady_clock::duration d) {
  return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

// The time of the "deliver" of message `msg` with that wParam.
int64_t DeliverTime(const std::vector<nlohmann::json>& journal, unsigned msg, int64_t wParam) {
  for (const nlohmann::json& e : journal)
    if (e["call"] == "deliver" && e["args"]["msg"] == msg && e["args"]["wParam"] == wParam)
      return e["time"].get<int64_t>();
  ADD_FAILURE() << "no deliver of " << Hex(msg) << " with wParam " << wParam;
  return 0;
}

TEST(JournalClock, TimesAreTheHostsMicrosecondsAndNeverGoBack) {
  TestDevice device;
  int pid = device.StartProbe("window Clock");
  std::string clock = device.Hwnd("Clock");
  // Two sends from ctl, each handed over (and journaled) while ctl waits for its
  // result, so each entry's time lies between the host's readings around it. The
  // pause between them only spaces them: the check is against the host's readings,
  // and 20 ms apart a wrong unit (a thousand times off either way) falls outside.
  steady_clock::time_point before = steady_clock::now();
  device.Must({"send", clock, Hex(kProbeAdd), "1", "0"});
  steady_clock::time_point firstDone = steady_clock::now();
  std::this_thread::sleep_until(firstDone + std::chrono::milliseconds(20));
  steady_clock::time_point secondSent = steady_clock::now();
  device.Must({"send", clock, Hex(kProbeAdd), "2", "0"});
  steady_clock::time_point after = steady_clock::now();
  // A program's send, journaled when it returns, and the probe's end.
  EXPECT_EQ(device.Run("probe", {"send", "Clock", Hex(kProbeAdd)}).out, "0\n");
  device.Must({"close", clock});
  EXPECT_EQ(device.WaitExit(pid), 0);

  std::vector<nlohmann::json> journal = device.Journal();
  int64_t apart = DeliverTime(journal, kProbeAdd, 2) - DeliverTime(journal, kProbeAdd, 1);
  // Each time is cut to whole microseconds, which may add one to the difference.
  EXPECT_GE(apart, Microseconds(secondSent - firstDone));
  EXPECT_LE(apart, Microseconds(after - before) + 1);

  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.front()["seq"], 1);
  for (std::size_t i = 1; i < journal.size(); ++i) {
    EXPECT_EQ(journal[i]["seq"], journal[i - 1]["seq"].get<uint64_t>() + 1);
    EXPECT_GE(journal[i]["time"].get<int64_t>(), journal[i - 1]["time"].get<int64_t>())
        << "entry " << journal[i].dump() << " after " << journal[i - 1].dump();
  }
}

}  // namespace
