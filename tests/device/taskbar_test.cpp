// The taskbar's icons: a tap finds its icon by window and uID, and a program's
// icons count against its budget only while they are there, whichever icons went
// before them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "journal_sequence.h"
#include "probe_messages.h"
#include "program_budgets.h"

namespace {

constexpr int64_t kCallback = 0x500;

TEST(Taskbar, AnIconIsFoundAndCountedWhicheverIconsWentBeforeIt) {
  TestDevice device;
  device.StartProbe("window Icons");
  const std::string hwnd = device.Hwnd("Icons");
  auto send = [&](unsigned message, int64_t uid) {
    return device.Must({"send", hwnd, Hex(message), std::to_string(uid), std::to_string(kCallback)});
  };
  const int64_t most = static_cast<int64_t>(Most(Held::Icons)), middle = most / 2;
  for (int64_t uid = 1; uid <= most; ++uid) ASSERT_EQ(send(kProbeAddIcon, uid), "1\n") << uid;
  // The first icon and one from the middle go; two more then fit the budget.
  EXPECT_EQ(send(kProbeDeleteIcon, 1), "1\n");
  EXPECT_EQ(send(kProbeDeleteIcon, middle), "1\n");
  EXPECT_EQ(send(kProbeDeleteIcon, middle), "0\n");  // gone already
  EXPECT_EQ(send(kProbeAddIcon, most + 1), "1\n");
  EXPECT_EQ(send(kProbeAddIcon, 1), "1\n");
  EXPECT_EQ(send(kProbeAddIcon, most + 2), "0\n");  // over the budget
  EXPECT_EQ(send(kProbeAddIcon, most), "0\n");      // there already

  std::vector<int64_t> order;
  for (int64_t uid = 2; uid <= most; ++uid)
    if (uid != middle) order.push_back(uid);
  order.push_back(most + 1);
  order.push_back(1);
  const nlohmann::json state = device.State();
  std::vector<int64_t> shown;
  for (const auto& icon : state["icons"]) shown.push_back(icon["uid"]);
  EXPECT_EQ(shown, order);  // in the order they were added

  const int64_t tapped[] = {most, 1, most + 1, 2};
  uint64_t since = device.LastSeq();
  for (int64_t uid : tapped) device.Must({"tap", hwnd, std::to_string(uid)});
  EXPECT_EQ(device.Ctl({"tap", hwnd, std::to_string(middle)}).status, 1);
  device.WaitIdle();
  std::vector<ExpectedEntry> taps;
  for (int64_t uid : tapped)
    for (int64_t pen : {WM_LBUTTONDOWN, WM_LBUTTONUP})
      taps.push_back({"deliver", {.msg = kCallback, .wParam = uid, .lParam = pen}});
  EXPECT_TRUE(JournalFollows(device.Journal(since), taps));
}

}  // namespace
