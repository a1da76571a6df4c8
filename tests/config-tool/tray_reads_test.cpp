// A file written by tavro-config is read by the tray tool as intended: started on
// it, the tray tool takes the file's device path as its instance key and shows the
// configured title and no Close item in its menu.
#include <gtest/gtest.h>

#include "config_tool.h"

namespace {

TEST(ConfigToolOnDevice, TrayToolReadsAWrittenFile) {
  TestDevice device;
  CommandResult written = RunTool({"--root", device.root(), "\\my.tavro", "Title=Calc", "CloseItem=0",
                                   "AppletPath=\\windows\\calc.exe"});
  ASSERT_EQ(written.status, 0) << written.err;

  device.Open("\\windows\\tavro.exe", "\\my.tavro");
  device.WaitWindow("\\my.tavro");
  device.WaitIdle();
  nlohmann::json state = device.State();
  nlohmann::json dialog = TestDevice::WindowByText(state, "\\my.tavro");
  ASSERT_FALSE(dialog.is_null());
  EXPECT_EQ(dialog["text"], "\\my.tavro");
  EXPECT_EQ(dialog["visible"], false);

  // Title "Calc" names the items; CloseItem 0 leaves Close out.
  device.Must({"tap", std::to_string(dialog["hwnd"].get<int>()), "1"});
  device.WaitIdle();
  nlohmann::json menu = device.State()["menu"];
  ASSERT_FALSE(menu.is_null());
  std::vector<std::string> items;
  for (const nlohmann::json& item : menu["items"]) {
    items.push_back(item.contains("separator") ? "-" : item["text"].get<std::string>());
  }
  EXPECT_EQ(items, (std::vector<std::string>{"About", "-", "Show Calc", "Hide Calc"}));
  device.Must({"menu", "dismiss"});
}

}  // namespace
