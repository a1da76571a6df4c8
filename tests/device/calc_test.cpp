// The sample applet Calc on the device: its keys work, its display's
// notifications (it tells the dialog of every number shown) are no keys, and it
// ends on a close request, as a tray tool's Hide sends it.
#include <gtest/gtest.h>

#include "device_fixture.h"
#include "journal_sequence.h"
#include "platform.h"

namespace {

constexpr int kDisplay = 200;

std::string DisplayText(const TestDevice& device) {
  const nlohmann::json calc = TestDevice::WindowByText(device.State(), "Calc");
  if (calc.is_null()) return "(Calc has gone)";
  for (const nlohmann::json& c : calc["controls"])
    if (c["id"] == kDisplay) return c["text"];
  return "(no display)";
}

// Each key pressed shows one number, whose two notifications Calc takes without
// showing anything again; the display shows the sum, and a close request ends it.
TEST(Calc, ActsOnItsKeysOnlyAndEndsOnACloseRequest) {
  TestDevice device;
  int pid = device.Open("\\windows\\calc.exe");
  device.WaitWindow("Calc");
  device.WaitIdle();
  EXPECT_EQ(DisplayText(device), "0");
  std::string calc = device.Hwnd("Calc");
  uint64_t since = device.LastSeq();
  const struct Key {
    int id;
    const char* shows;
  } keys[] = {{301, "1"}, {302, "12"}, {310, "12"}, {303, "3"}, {314, "15"}};
  std::vector<ExpectedEntry> table;
  for (const Key& k : keys) {
    device.Must({"button", calc, std::to_string(k.id)});
    device.WaitIdle();
    EXPECT_EQ(DisplayText(device), k.shows) << k.id;
    table.push_back({"deliver", {.pid = pid, .msg = WM_COMMAND, .flags = kPosted, .wParam = MAKEWPARAM(k.id, BN_CLICKED)}});
    table.push_back({"deliver", {.pid = pid, .msg = WM_COMMAND, .flags = kSent, .wParam = MAKEWPARAM(kDisplay, EN_UPDATE)}});
    table.push_back({"deliver", {.pid = pid, .msg = WM_COMMAND, .flags = kSent, .wParam = MAKEWPARAM(kDisplay, EN_CHANGE)}});
    table.push_back({"SendMessageW", {.pid = pid, .msg = WM_SETTEXT, .result = 1}});
  }
  EXPECT_TRUE(JournalFollows(device.Journal(since), table));

  // Another program's close request, as a tray tool's Hide sends it.
  EXPECT_EQ(device.Run("probe", {"close", "Calc"}).status, 0);
  EXPECT_EQ(device.WaitExit(pid), 0);
}

}  // namespace
