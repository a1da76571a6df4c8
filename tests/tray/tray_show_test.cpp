// `ctl show` as a person at a terminal reads it: two tray tools, one with its
// About box open, the other with its menu open.
#include <gtest/gtest.h>

#include "tray_config.h"

namespace {

// Where `line` starts in `text` as a whole line's start, or npos.
std::size_t LineAt(const std::string& text, const std::string& line) {
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
    if (at == 0 || text[at - 1] == '\n') return at;
  return std::string::npos;
}

TEST(TrayShow, ShowsWindowsIconsMenuAndPanelAsTheyAre) {
  TestDevice device;
  WriteConfig(device, "\\a.tavro", CalcConfig());
  // Another title: a tool whose box is open takes taps for it.
  WriteConfig(device, "\\b.tavro", CalcConfig().Title(u"Pad"));
  int a = StartTray(device, "\\a.tavro");
  int b = StartTray(device, "\\b.tavro");
  device.Must({"tap", "text:\\a.tavro", "1"});
  device.Must({"wait", "menu"});
  device.Must({"menu", "103"});
  std::string box = device.Must({"wait", "window", "About Calc"});
  device.Must({"tap", "text:\\b.tavro", "1"});
  device.Must({"wait", "menu"});
  device.WaitIdle();
  auto state = device.State();
  std::string hwndA = std::to_string(TrayDialog(state, "\\a.tavro")["hwnd"].get<int>());
  std::string hwndB = std::to_string(TrayDialog(state, "\\b.tavro")["hwnd"].get<int>());
  std::string programA = std::to_string(a) + " \\windows\\tavro.exe";
  std::string programB = std::to_string(b) + " \\windows\\tavro.exe";
  std::string pretty = device.Must({"state", "--pretty"});
  EXPECT_EQ(nlohmann::json::parse(pretty), state);  // the same state, indented
  EXPECT_NE(pretty.find("\n  \"icons\": [\n"), std::string::npos) << pretty;
  std::string shown = device.Must({"show"});
  SCOPED_TRACE(shown);

  // The lines that matter, in the order they come (windows topmost first).
  const std::string lines[] = {
      "screen 240x320\n",
      "windows, topmost first:\n",
      "  " + box.substr(0, box.size() - 1) + " messagebox \"About Calc\"  program " + programA + "  active  at ",
      "      body \"Line one\"\n",
      "           \"Line two\"\n",
      "           \"Line three\"\n",
      "      buttons 1 OK\n",
      "  " + hwndB + " dialog \"\\b.tavro\"  program " + programB + "  hidden  at ",
      "  " + hwndA + " dialog \"\\a.tavro\"  program " + programA + "  hidden  at ",
      "icons:\n",
      "  " + hwndA + " uid 1  of window \"\\a.tavro\", program " + programA + "  message 0x464 (WM_USER+100)",
      "  " + hwndB + " uid 1  of window \"\\b.tavro\", program " + programB + "  message 0x464 (WM_USER+100)",
      "menu of " + hwndB + "  at ",
      "  103 \"About\"\n",
      "  ----\n",
      "  102 \"Show Pad\"\n",
      "  104 \"Hide Pad\"\n",
      "  ----\n",
      "  101 \"Close\"\n",
      "input panel: off, docked (flags 0x2); keyboard at 0,214 size 240x80; visible desktop at 0,0 size 240x294\n",
      "processes:\n",
  };
  std::size_t from = 0;
  for (const std::string& line : lines) {
    std::size_t at = LineAt(shown.substr(from), line);
    ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << line;
    from += at + line.size();
  }
}

}  // namespace
